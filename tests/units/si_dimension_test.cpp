// SI units: which prefixed texts each kind of unit accepts, with which factor, and which
// prefix it shows for a factor.
#include "units/si_dimension.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "units/support/expect_failure.h"

namespace dim_parsing {
namespace {

using testing_units::ExpectFailure;
using testing_units::kNotFound;

// Each unit is built on its first call and then shared by every test in this file. Of its
// arguments, the second decides whether a typed prefix is matched as written (true) or lowered
// first (false, as in LooseHertz below).
const TSiDimension& Hertz() {
  static const TSiDimension unit("Hz", true, kLatin, kSmallPrefixes | kLargePrefixes);
  return unit;
}
// Seconds takes small prefixes only, so "ms" and "us" are accepted while "ks" and "Ks" are
// refused.
const TSiDimension& Seconds() {
  static const TSiDimension unit("s", true, kLatin, kSmallPrefixes);
  return unit;
}
// With only the large set, the bare name still counts, with exponent 0, but "mHz" is refused.
const TSiDimension& LargeHertz() {
  static const TSiDimension unit("Hz", true, kLatin, kLargePrefixes);
  return unit;
}
// Because the prefix is lowered before the lookup, "MHz" reads as milli here and "KHz" or "GHz"
// find nothing.
const TSiDimension& LooseHertz() {
  static const TSiDimension unit("Hz", false, kLatin, kSmallPrefixes | kLargePrefixes);
  return unit;
}
// Cyrillic units look their prefixes up among the Cyrillic spellings, so a Latin letter in front
// of the name never matches.
const TSiDimension& CyrillicHertz() {
  static const TSiDimension unit("Гц", true, kCyrillic, kSmallPrefixes | kLargePrefixes);
  return unit;
}
const TSiDimension& CyrillicSeconds() {
  static const TSiDimension unit("с", true, kCyrillic, kSmallPrefixes);
  return unit;
}

// The unit is a function pointer, so the table can name the shared instances above before they are
// built. The exponent is the power of ten that Factor must return.
struct AcceptCase {
  const TSiDimension& (*unit)();
  std::string text;
  std::optional<int> exponent;  // empty: not accepted
};

// A text is either a known prefix followed by the name that ends the word, or the bare name;
// nothing may trail. For example, "MegHz" in Hertz is the long form "Meg" plus "Hz", giving 10^6,
// while "HzM" and "MHz " are refused.
TEST(SiDimension, AcceptsPrefixedTextsWithExactFactors) {
  const AcceptCase cases[] = {
      {Hertz, "MHz", 6},
      {Hertz, "MegHz", 6},
      {Hertz, "KHz", 3},
      {Hertz, "kHz", {}},  // only the first spelling of an index is taken
      {Hertz, "Hz", 0},
      {Hertz, "mHz", -3},
      {Hertz, "GHz", 9},
      {Hertz, "GigHz", {}},  // no Latin long form for 10^9
      {Hertz, "HHz", 18},
      {Hertz, "HexHz", 18},
      {Hertz, "daHz", 1},
      {Hertz, "hHz", 2},
      {Hertz, "YotHz", 24},
      {Hertz, "yHz", -24},
      {Hertz, "uHz", -6},
      {Hertz, "MHZ", {}},
      {Hertz, "", {}},
      {Hertz, "xHz", {}},
      {Hertz, "M Hz", {}},
      // the word ends with the name; a name elsewhere does not make a prefix of the head
      {Hertz, "HzM", {}},
      {Hertz, "Hzx", {}},
      {Hertz, "MHzx", {}},
      {Hertz, "HzHz", {}},
      {Hertz, "HHzHz", {}},
      {Hertz, "MHz ", {}},
      {Seconds, "us", -6},
      {Seconds, "ms", -3},
      {Seconds, "cs", -2},
      {Seconds, "ds", -1},
      {Seconds, "s", 0},
      {Seconds, "ks", {}},
      {Seconds, "Ks", {}},
      {LargeHertz, "KHz", 3},
      {LargeHertz, "Hz", 0},
      {LargeHertz, "mHz", {}},
      {LooseHertz, "mHz", -3},
      {LooseHertz, "MHz", -3},  // lowered to milli
      {LooseHertz, "DAHz", 1},
      {LooseHertz, "MegHz", {}},  // only the long form is taken, and it stays capitalised
      {LooseHertz, "KHz", {}},
      {LooseHertz, "GHz", {}},
      {CyrillicHertz, "МГц", 6},
      {CyrillicHertz, "МегГц", 6},
      {CyrillicHertz, "КГц", 3},
      {CyrillicHertz, "кГц", {}},
      {CyrillicHertz, "ГГц", 9},
      {CyrillicHertz, "ГигГц", 9},
      {CyrillicHertz, "ЭГц", 18},
      {CyrillicHertz, "мГц", -3},
      {CyrillicHertz, "Гц", 0},
      {CyrillicHertz, "MГц", {}},  // Latin M
      {CyrillicHertz, "MHz", {}},
      {CyrillicSeconds, "мкс", -6},  // two characters of prefix before a one-character name
      {CyrillicSeconds, "мс", -3},
      {CyrillicSeconds, "с", 0},
      {CyrillicSeconds, "кс", {}},
      {CyrillicSeconds, "сс", -2},  // centi
      {CyrillicSeconds, "мсx", {}},
      {CyrillicHertz, "ГцГ", {}},
      {CyrillicSeconds, "us", {}},
      {Hertz, "\xFFHz", {}},
      {Hertz, "M\xD0Hz", {}},
      {Hertz, "Hz\xC0\x80", {}},
      {CyrillicSeconds, "\xD0с", {}},
      {CyrillicSeconds, "м\xD1", {}},
  };
  // Accepts and Factor must agree on every case: an accepted text yields its factor, and a refused
  // one makes Factor throw a logic_error whose text is kNotFound.
  for (const auto& c : cases) {
    const TSiDimension& unit = c.unit();
    SCOPED_TRACE(c.text + " in " + unit.BaseName());
    EXPECT_EQ(unit.Accepts(c.text), c.exponent.has_value());
    if (c.exponent) {
      // EXPECT_EQ rather than EXPECT_DOUBLE_EQ, because the factor must be bit-identical to
      // PowerOfTen of the exponent.
      EXPECT_EQ(unit.Factor(c.text), PowerOfTen(*c.exponent));
    } else {
      ExpectFailure([&] { unit.Factor(c.text); }, kNotFound);
    }
  }
}

struct TextForCase {
  const TSiDimension& (*unit)();
  double factor;
  // The text holds the prefix alone, without the base name; "" stands for the bare unit.
  std::optional<std::string> text;  // empty: "proper dimension not found"
};

// TextFor matches a factor exactly. 2e-3 has no prefix, and 1e-3 * (1 + 1e-15) differs from milli
// in its last bits, so both are refused. NaN equals nothing and is refused as well. For
// LooseHertz, 1e6 gives "Meg" because "M" is not among its spellings.
TEST(SiDimension, TextForGivesTheFirstSpellingOfExactlyThatFactor) {
  const TextForCase cases[] = {
      {Hertz, 1e6, "M"},           {Hertz, 1.0, ""},
      {Hertz, 1e3, "K"},           {Hertz, 1e18, "H"},
      {Hertz, 1e-6, "u"},          {Hertz, 1e24, "Y"},
      {CyrillicHertz, 1e6, "М"},   {CyrillicHertz, 1e-6, "мк"},
      {CyrillicHertz, 1e3, "К"},   {CyrillicHertz, 1e9, "Г"},
      {CyrillicHertz, 1e18, "Э"},  {LooseHertz, 1e6, "Meg"},
      {LooseHertz, 1e9, "G"},      {LooseHertz, 1e18, "Hex"},
      {Seconds, 1e-3, "m"},        {Seconds, 2e-3, {}},
      {Seconds, 1e3, {}},          {Seconds, 1e-3 * (1 + 1e-15), {}},
      {Seconds, std::nan(""), {}},
  };
  for (const auto& c : cases) {
    const TSiDimension& unit = c.unit();
    SCOPED_TRACE(::testing::Message() << c.factor << " in " << unit.BaseName());
    if (c.text) {
      EXPECT_EQ(unit.TextFor(c.factor), *c.text);
    } else {
      ExpectFailure([&] { unit.TextFor(c.factor); }, kNotFound);
    }
  }
}

// The spellings are collected in the iteration order of Accepted(), so comparing against a vector
// also checks that order.
std::vector<std::string> Spellings(const TSiDimension& unit) {
  std::vector<std::string> out;
  for (const auto& entry : unit.Accepted()) out.push_back(entry.first);
  return out;
}

// Index 13 has both "K" and "k" in the table, but only "K" appears here; long forms such as "Meg"
// are listed next to their short ones. In the loose list, a capital short spelling is absent when
// its lowered form belongs to another index (M and m, H and h, P and p, Y and y, Z and z), while
// G, K and T remain.
TEST(SiDimension, EachIndexContributesOneShortSpellingAtMost) {
  const std::vector<std::string> exact = {"",  "G", "H",   "Hex", "K",   "M", "Meg", "P", "Pet",
                                          "T", "Y", "Yot", "Z",   "Zet", "a", "c",   "d", "da",
                                          "f", "h", "m",   "n",   "p",   "u", "y",   "z"};
  const std::vector<std::string> loose = {"",    "G",   "Hex", "K", "Meg", "Pet", "T",
                                          "Yot", "Zet", "a",   "c", "d",   "da",  "f",
                                          "h",   "m",   "n",   "p", "u",   "y",   "z"};
  EXPECT_EQ(Spellings(Hertz()), exact);
  EXPECT_EQ(Spellings(LooseHertz()), loose);
}

TEST(SiDimension, KeepsItsName) {
  EXPECT_EQ(Hertz().BaseName(), "Hz");
  EXPECT_EQ(CyrillicSeconds().BaseName(), "с");
}

// A language with no spellings in the prefix table makes the constructor itself throw kNotFound;
// the failure does not wait for a later lookup.
TEST(SiDimension, UnknownLanguageHasNoPrefixes) {
  ExpectFailure([] { TSiDimension("Hz", true, 2, kSmallPrefixes); }, kNotFound);
}

// Loose prefixes are lowered by the current C locale: in "C" only ASCII letters change.
TEST(SiDimension, LoosePrefixesAreLoweredByTheCurrentLocale) {
  const TSiDimension unit("Гц", false, kCyrillic, kSmallPrefixes | kLargePrefixes);
  // Under the process's starting "C" locale, the Cyrillic capital of the long form is left as it
  // is, so "Мег" still matches.
  EXPECT_TRUE(unit.Accepts("МегГц"));

  // The name is copied into a std::string because the pointer returned by setlocale may be
  // overwritten by the next setlocale call.
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  // If the locale is missing, setlocale has changed nothing, so skipping before the restore leaves
  // the process as it was.
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  // Under C.UTF-8 the Cyrillic capital is lowered too: "Мег" no longer matches, and "М" becomes
  // "м", which is milli.
  const bool acceptedLowered = unit.Accepts("МегГц");
  const bool milli = unit.Accepts("МГц");  // lowered to "м", milli
  // The locale is restored before any check, so the tests that follow see the saved LC_CTYPE.
  std::setlocale(LC_CTYPE, saved.c_str());
  EXPECT_FALSE(acceptedLowered);
  EXPECT_TRUE(milli);
}

}  // namespace
}  // namespace dim_parsing
