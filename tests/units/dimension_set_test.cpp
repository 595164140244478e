// Parsing typed quantities against the units of one input field.
#include "units/dimension_set.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "units/si_dimension.h"
#include "units/simple_dimension.h"
#include "units/support/expect_failure.h"

namespace dim_parsing {
namespace {

using testing_units::ExpectFailure;
using testing_units::kNotFound;

// The unit sets the value rows build.
struct Sets {
  TDimensionSet frequency;
  TDimensionSet time;
  TDimensionSet phase;
  TDimensionSet amplitude;
  TDimensionSet russian;

  // Frequency accepts small and large prefixes but time only small ones, so "5ks" fails. The
  // russian set holds the Cyrillic hertz at index 0 and seconds at index 1.
  Sets() {
    frequency.Add(
        std::make_unique<TSiDimension>("Hz", true, kLatin, kSmallPrefixes | kLargePrefixes));
    time.Add(std::make_unique<TSiDimension>("s", true, kLatin, kSmallPrefixes));
    phase.Add(std::make_unique<TSimpleDimension>("deg"));
    amplitude.Add(std::make_unique<TSimpleDimension>("%"));
    amplitude.Add(std::make_unique<TSimpleDimension>("dB"));
    russian.Add(
        std::make_unique<TSiDimension>("Гц", true, kCyrillic, kSmallPrefixes | kLargePrefixes));
    russian.Add(std::make_unique<TSiDimension>("с", true, kCyrillic, kSmallPrefixes));
  }
};

struct ParseCase {
  // A member pointer lets every case pick its set from the one Sets object built below.
  TDimensionSet Sets::*set;
  std::string text;
  std::optional<double> value;  // empty: "proper dimension not found"
  // The position of the matching unit in its set, checked only when a value is expected.
  std::size_t index = 0;
};

TEST(DimensionSet, ParsesNumberAndUnitIntoBaseUnits) {
  // The number must come first, and the unit must end at whitespace or at the end of the text. So
  // "2 Hzx" fails instead of being read as a prefix. Text after that whitespace is ignored, so
  // "-3e2 Hz and the rest" gives -300. A bare number, a unit split by a space, a comma decimal, an
  // out-of-range number and a unit in the other alphabet all fail. "MegHz" scales by 1e6 and "HHz"
  // by 1e18.
  const ParseCase cases[] = {
      {&Sets::frequency, "1.5 MHz", 1.5e6},
      {&Sets::frequency, "1.5MHz", 1.5e6},
      {&Sets::frequency, "1500 KHz", 1.5e6},
      {&Sets::frequency, "1500 kHz", {}},
      {&Sets::frequency, "0.25 GHz", 2.5e8},
      {&Sets::frequency, "1 THz", 1e12},
      {&Sets::frequency, "2 HHz", 2e18},
      {&Sets::frequency, "2 Hzx", {}},  // not 2·10^18 Hz from the "H" of "Hzx"
      {&Sets::frequency, "2 MHzx", {}},
      {&Sets::frequency, "2Hzx", {}},
      {&Sets::frequency, "10 MegHz", 1e7},
      {&Sets::frequency, ".5\tMegHz", 5e5},
      {&Sets::frequency, "  -3e2 Hz and the rest", -300},
      {&Sets::frequency, "7", {}},
      {&Sets::frequency, "", {}},
      {&Sets::frequency, "   ", {}},
      {&Sets::frequency, "MHz", {}},
      {&Sets::frequency, "MHz 5", {}},
      {&Sets::frequency, "1.5 M Hz", {}},
      {&Sets::frequency, "1,5 MHz", {}},
      {&Sets::frequency, "1e999 Hz", {}},
      {&Sets::frequency, "1 Hz\xFF", {}},
      {&Sets::frequency, "1 Гц", {}},
      {&Sets::time, "5us", 5e-6},
      {&Sets::time, "5ms", 5e-3},
      {&Sets::time, "5ks", {}},
      {&Sets::time, "250 s", 250},
      {&Sets::time, "5 msec", {}},
      {&Sets::time, "5 ss", {}},
      {&Sets::phase, "12 deg", 12},
      {&Sets::phase, "12deg", 12},
      {&Sets::phase, "-90 deg", -90},
      {&Sets::phase, "12 Deg", {}},
      {&Sets::phase, "1.57 rad", {}},
      {&Sets::amplitude, "50 %", 50, 0},
      {&Sets::amplitude, "-6 dB", -6, 1},
      {&Sets::amplitude, "6dB", 6, 1},
      {&Sets::russian, "1.5 МГц", 1.5e6, 0},
      {&Sets::russian, "250 мкс", 2.5e-4, 1},
      {&Sets::russian, "3с", 3, 1},
      {&Sets::russian, "1 кГц", {}},
      {&Sets::russian, "1 Гцы", {}},
      {&Sets::russian, "1 \xD0Гц", {}},
  };
  const Sets sets;
  for (const auto& c : cases) {
    // Labels any failure with its input text, since all cases share one loop.
    SCOPED_TRACE(c.text);
    const TDimensionSet& set = sets.*c.set;
    if (c.value) {
      const TParsedValue parsed = set.Parse(c.text);
      EXPECT_DOUBLE_EQ(parsed.value, *c.value);
      EXPECT_EQ(parsed.index, c.index);
      // The parsed dimension must be the set's own object at that index, not a copy.
      EXPECT_EQ(parsed.dimension, &set.At(c.index));
    } else {
      ExpectFailure([&] { set.Parse(c.text); }, kNotFound);
    }
  }
}

// The first unit in list order that matches wins. With SI seconds first, "ms" is read as
// milliseconds and gives 5e-3 at index 0. With plain "ms" first it gives 5 at index 0, and "5 us",
// which plain "ms" cannot match, falls to the SI unit at index 1.
TEST(DimensionSet, FirstUnitInListOrderWins) {
  TDimensionSet siFirst;
  const TDimension& seconds =
      siFirst.Add(std::make_unique<TSiDimension>("s", true, kLatin, kSmallPrefixes));
  siFirst.Add(std::make_unique<TSimpleDimension>("ms"));
  const TParsedValue bySi = siFirst.Parse("5 ms");
  EXPECT_EQ(bySi.dimension, &seconds);
  EXPECT_EQ(bySi.index, 0u);
  EXPECT_DOUBLE_EQ(bySi.value, 5e-3);

  TDimensionSet plainFirst;
  plainFirst.Add(std::make_unique<TSimpleDimension>("ms"));
  plainFirst.Add(std::make_unique<TSiDimension>("s", true, kLatin, kSmallPrefixes));
  const TParsedValue byPlain = plainFirst.Parse("5 ms");
  EXPECT_EQ(byPlain.index, 0u);
  EXPECT_EQ(byPlain.value, 5.0);
  EXPECT_EQ(plainFirst.Parse("5 us").index, 1u);
}

// The default unit is used only when no unit word follows the number. "7" becomes 7e6, while "7
// kHz" still fails and "MHz" alone fails for lack of a number.
TEST(DimensionSet, DefaultUnitStandsInForAMissingWord) {
  Sets sets;
  EXPECT_EQ(sets.frequency.DefaultUnit(), "");
  sets.frequency.SetDefaultUnit("MHz");
  EXPECT_EQ(sets.frequency.Parse("7").value, 7e6);
  ExpectFailure([&] { sets.frequency.Parse("7 kHz"); }, kNotFound);
  ExpectFailure([&] { sets.frequency.Parse("MHz"); }, kNotFound);
}

TEST(DimensionSet, EmptySetAcceptsNothing) {
  // A set with no units rejects every text.
  const TDimensionSet empty;
  EXPECT_EQ(empty.Size(), 0u);
  ExpectFailure([&] { empty.Parse("1 Hz"); }, kNotFound);
}

}  // namespace
}  // namespace dim_parsing
