// The one prefix table: factors, spellings in both languages, their order and lookups.
#include "units/si_prefix_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "units/support/expect_failure.h"

namespace dim_parsing {
namespace {

using testing_units::ExpectFailure;
using testing_units::kNotFound;
using Spellings = std::vector<std::pair<std::string, int>>;

// Instance returns a pointer-like handle whose get() identifies the object; every helper call
// dereferences the same shared table.
const TSiPrefixTable& Table() {
  return *TSiPrefixTable::Instance();
}

TEST(SiPrefixTable, IsOneSharedInstance) {
  EXPECT_EQ(TSiPrefixTable::Instance().get(), TSiPrefixTable::Instance().get());
}

// Indices 0 to 20 run from 10^-24 to 10^24. Each factor must equal PowerOfTen exactly and also
// agree, within four ulps, with the parse of the decimal literal "1e<exponent>". kNoPrefix must
// give exactly 1.
TEST(SiPrefixTable, FactorsAreThePowersOfTenOfTheirIndices) {
  const int exponents[TSiPrefixTable::kPrefixCount] = {
      -24, -21, -18, -15, -12, -9, -6, -3, -2, -1, 0, 1, 2, 3, 6, 9, 12, 15, 18, 21, 24};
  for (int index = 0; index < TSiPrefixTable::kPrefixCount; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(Table().FactorOf(index), PowerOfTen(exponents[index]));
    EXPECT_DOUBLE_EQ(Table().FactorOf(index), std::stod("1e" + std::to_string(exponents[index])));
  }
  EXPECT_EQ(Table().FactorOf(TSiPrefixTable::kNoPrefix), 1.0);
}

// Indices outside 0 to kPrefixCount-1, the int extremes included, throw "wrong base dimension", a
// text distinct from kNotFound.
TEST(SiPrefixTable, UnknownIndexHasNoFactor) {
  for (const int index : {-1, 21, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(index);
    ExpectFailure([&] { Table().FactorOf(index); }, "wrong base dimension");
  }
}

// Each list holds (spelling, index) pairs in Windows-1251 byte order: Latin capitals come before
// small letters, and Cyrillic capitals before Cyrillic small letters. "" with index 10 appears
// only among the short forms. One index may have several short spellings, as 13 has "K" and "k".
TEST(SiPrefixTable, SpellingsOfEachLanguageInWindows1251Order) {
  const Spellings latinShort = {{"", 10},   {"G", 15}, {"H", 18}, {"K", 13}, {"M", 14}, {"P", 17},
                                {"T", 16},  {"Y", 20}, {"Z", 19}, {"a", 2},  {"c", 8},  {"d", 9},
                                {"da", 11}, {"f", 3},  {"h", 12}, {"k", 13}, {"m", 7},  {"n", 5},
                                {"p", 4},   {"u", 6},  {"y", 0},  {"z", 1}};
  const Spellings latinLong = {{"Hex", 18}, {"Meg", 14}, {"Pet", 17}, {"Yot", 20}, {"Zet", 19}};
  const Spellings cyrillicShort = {
      {"", 10},  {"Г", 15}, {"З", 19}, {"И", 20}, {"К", 13},  {"М", 14}, {"П", 17}, {"Т", 16},
      {"Э", 18}, {"а", 2},  {"г", 12}, {"д", 9},  {"да", 11}, {"з", 1},  {"и", 0},  {"к", 13},
      {"м", 7},  {"мк", 6}, {"н", 5},  {"п", 4},  {"с", 8},   {"ф", 3}};
  const Spellings cyrillicLong = {{"Гиг", 15}, {"Зет", 19}, {"Иот", 20}, {"Мег", 14}, {"Пет", 17}};

  EXPECT_EQ(Table().Spellings(kLatin, false), latinShort);
  EXPECT_EQ(Table().Spellings(kLatin, true), latinLong);
  EXPECT_EQ(Table().Spellings(kCyrillic, false), cyrillicShort);
  EXPECT_EQ(Table().Spellings(kCyrillic, true), cyrillicLong);
}

// Every byte of a Cyrillic spelling is at least 0x80, so none of them contains an ASCII letter
// that looks like a Cyrillic one.
TEST(SiPrefixTable, CyrillicSpellingsHoldNoLatinLookalikes) {
  for (const bool longForm : {false, true}) {
    for (const auto& [spelling, index] : Table().Spellings(kCyrillic, longForm)) {
      for (const char byte : spelling) {
        EXPECT_GE(static_cast<unsigned char>(byte), 0x80) << spelling << " of index " << index;
      }
    }
  }
}

struct SpellingCase {
  int index;
  int language;
  bool longForm;
  // An empty optional means SpellingOf must throw kNotFound.
  std::optional<std::string> spelling;  // empty: "proper dimension not found"
};

// SpellingOf returns the first spelling of the index in the order checked above: 13 gives "K", not
// "k", and 6 in Cyrillic gives "мк". It throws when there is no such spelling, for example a Latin
// long form of 15, or for an unknown language such as 2 or -1.
TEST(SiPrefixTable, SpellingOfTakesTheFirstInMapOrder) {
  const SpellingCase cases[] = {
      {13, kLatin, false, "K"},    {13, kCyrillic, false, "К"},  {14, kLatin, false, "M"},
      {14, kCyrillic, false, "М"}, {14, kLatin, true, "Meg"},    {14, kCyrillic, true, "Мег"},
      {6, kLatin, false, "u"},     {6, kCyrillic, false, "мк"},  {10, kLatin, false, ""},
      {10, kCyrillic, false, ""},  {11, kCyrillic, false, "да"}, {15, kCyrillic, true, "Гиг"},
      {18, kLatin, true, "Hex"},   {18, kCyrillic, false, "Э"},  {20, kLatin, true, "Yot"},
      {15, kLatin, true, {}},      {18, kCyrillic, true, {}},    {0, kLatin, true, {}},
      {21, kLatin, false, {}},     {-1, kCyrillic, false, {}},   {3, 2, false, {}},
      {3, -1, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.index << " language " << c.language << " long " << c.longForm);
    const auto call = [&] { return Table().SpellingOf(c.index, c.language, c.longForm); };
    if (c.spelling) {
      EXPECT_EQ(call(), *c.spelling);
    } else {
      ExpectFailure(call, kNotFound);
    }
  }
}

struct LongFormCase {
  int index;
  int language;
  std::optional<bool> hasLongForm;  // empty: "proper dimension not found"
};

// The answer follows the long lists: 15 has a long form only in Cyrillic ("Гиг") and 18 only in
// Latin ("Hex"). Index 10 has the short spelling "" but no long one. Out-of-range indices and
// languages throw kNotFound.
TEST(SiPrefixTable, HasLongFormNeedsAShortSpelling) {
  const LongFormCase cases[] = {
      {14, kLatin, true}, {14, kCyrillic, true},  {15, kLatin, false}, {15, kCyrillic, true},
      {18, kLatin, true}, {18, kCyrillic, false}, {13, kLatin, false}, {10, kCyrillic, false},
      {21, kLatin, {}},   {-1, kLatin, {}},       {14, 2, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.index << " language " << c.language);
    const auto call = [&] { return Table().HasLongForm(c.index, c.language); };
    if (c.hasLongForm) {
      EXPECT_EQ(call(), *c.hasLongForm);
    } else {
      ExpectFailure(call, kNotFound);
    }
  }
}

}  // namespace
}  // namespace dim_parsing
