// Typed quantities in the display units of the value rows, without a grid.
#include "units/value_entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "common/error_of.h"
#include "units/dimension_errors.h"

namespace dim_parsing {
namespace {

using riradevir::testing::ErrorOf;

struct Case {
  const char* text;
  // NaN marks a text the parser must refuse; since NaN equals nothing, it cannot be mistaken for a
  // parsed result.
  double expected;  // NAN: refused
};

// For a refused text, the error that ErrorOf catches must be kDimensionNotFound. Otherwise the
// result must match within four ulps, and the message names the row and the text.
void Check(const char* what, const std::function<double(const std::string&)>& parse,
           std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    if (std::isnan(c.expected)) {
      EXPECT_EQ(ErrorOf([&] { parse(c.text); }), kDimensionNotFound) << what << " " << c.text;
    } else {
      EXPECT_DOUBLE_EQ(parse(c.text), c.expected) << what << " " << c.text;
    }
  }
}

// Results are in megahertz, so "1500000 Hz" gives 1.5 and a bare number is taken as megahertz.
// Kilo is accepted only as a capital, so "kHz" and "кГц" are refused.
TEST(ValueEntry, FrequencyInMegahertz) {
  Check("frequency", ParseFrequencyMHz,
        {{"10 MHz", 10},
         {"1.5MHz", 1.5},
         {"1.5 M Hz", 1.5},
         {"0.1 GHz", 100},
         {"1500000 Hz", 1.5},
         {"1500 KHz", 1.5},
         {"10 MegHz", 10},
         {"1.5 МГц", 1.5},
         {"250 кГц", NAN},  // kilo is К
         {"2.5", 2.5},
         {"1500 kHz", NAN},
         {"7 deg", NAN},
         {"2 Hzx", NAN},  // a typo, not 2·10^18 Hz
         {"MHz", NAN},
         {"", NAN}});
}

TEST(ValueEntry, PhaseTimeAndAmplitude) {
  Check("phase", ParsePhaseDegrees,
        {{"90", 90}, {"90deg", 90}, {"-45 deg", -45}, {"1.57 rad", NAN}});
  // The second argument is the power of ten of the display unit; with -6 (microseconds), "1 ms"
  // gives 1000 and "300 ns" gives 0.3.
  Check("time us", [](const std::string& t) { return ParseTimeInterval(t, -6); },
        {{"250", 250},
         {"1 ms", 1000},
         {"5us", 5},
         {"300 ns", 0.3},
         {"5 ks", NAN},
         {"5 msx", NAN},
         {"250 мкс", 250},
         {"2 мс", 2000},
         {"5 кс", NAN}});
  // "6 dB" and "-6 dB" give the same percentage, and a bare number is read as decibels: "0" gives
  // 100 and "20" gives 10.
  Check("amplitude", ParseAmplitudePercent,
        {{"50 %", 50},
         {"150 %", 150},
         {"-6 dB", DbToPercent(-6)},
         {"6 dB", DbToPercent(-6)},
         {"0", 100},
         {"20", 10},  // decibels when no unit is given, as in the amplitude row
         {"50 V", NAN}});
}

// PercentToDb gives 0 for 100 % and for anything above it. Rescale must hit 1000 exactly, and
// FormatFrequencyMHz keeps all four decimals of 0.0025.
TEST(ValueEntry, DecibelsAndPercent) {
  EXPECT_DOUBLE_EQ(PercentToDb(100), 0);
  EXPECT_DOUBLE_EQ(PercentToDb(150), 0);
  EXPECT_DOUBLE_EQ(PercentToDb(0.5), -78.3);
  EXPECT_NEAR(PercentToDb(DbToPercent(-6)), -6, 1e-12);
  EXPECT_DOUBLE_EQ(Rescale(1, 1e-3, 1e-6), 1000);  // exactly, not 999.9999999999999
  EXPECT_EQ(FormatFrequencyMHz(0.0025), "0.0025 MHz");
}

}  // namespace
}  // namespace dim_parsing
