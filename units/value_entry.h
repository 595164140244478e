#pragma once
// Typed quantities as the value rows take them, without a grid: the unit sets of the
// frequency, phase, amplitude and time rows, and the conversion of a typed text into the
// row's display unit. A number without a unit is in the display unit.

#include <memory>
#include <string>

#include "units/dimension.h"
#include "units/dimension_set.h"

namespace dim_parsing {

// The units of each row kind, in the order the rows add them.
std::unique_ptr<TDimension> MakeFrequencyUnit();  // "Hz", small and large prefixes
std::unique_ptr<TDimension> MakePhaseUnit();      // "deg"
std::unique_ptr<TDimension> MakePercentUnit();    // "%"
std::unique_ptr<TDimension> MakeDecibelUnit();    // "dB"
std::unique_ptr<TDimension> MakeTimeUnit();       // "s", small prefixes

// Amplitude in percent of full scale against decibels; below 1 % the decibels stop at -78.3
// and above 100 % at 0.
double DbToPercent(double db);
double PercentToDb(double percent);

// number × from ÷ to, exact where the ratio is a power of ten (1 ms is 1000 us exactly).
double Rescale(double number, double from, double to);

// Each throws kDimensionNotFound for a text it does not take, and "value out of range" for a
// result that is not finite.
double ParseFrequencyMHz(const std::string& text);  // "10 MHz", "0.1 GHz", "2.5" (MHz)
double ParsePhaseDegrees(const std::string& text);  // "90 deg", "90"
double ParseAmplitudePercent(
    const std::string& text);  // "50 %", "-6 dB" (a positive dB is negated)
// A time interval in units of 10^exponent seconds: ParseTimeInterval("1 ms", -6) is 1000.
double ParseTimeInterval(const std::string& text, int exponent);

// "100 MHz", "0.0025 MHz": the number with %g, one space, the display unit.
std::string FormatFrequencyMHz(double megahertz);

}  // namespace dim_parsing
