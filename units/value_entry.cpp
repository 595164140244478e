/*
 * Defines the unit sets of the value fields and parses typed text into each field's display unit.
 * WithUnit first normalises the text, appending the display unit when no unit name occurs in it.
 * The set's Parse then picks the accepting unit. ParseScaled converts from that unit's factor to
 * the display scale through Rescale, which prefers exact powers of ten. Amplitude instead maps
 * decibels to percent. Each set is a function-local static built on first use.
 */
#include "units/value_entry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "units/quantity_text.h"
#include "units/si_dimension.h"
#include "units/si_prefix_table.h"
#include "units/simple_dimension.h"

namespace dim_parsing {
namespace {

constexpr double kFloorDb = -78.3;
// Must match the order in which ParseAmplitudePercent adds its units.
constexpr std::size_t kDecibelIndex = 1;  // "%" is 0

// A text naming one of the set's units is tidied to "number unit" (spaces inside are
// dropped, so "1.5 M Hz" reads as 1.5 MHz); any other text gets the display unit appended.
std::string WithUnit(const std::string& text, const TDimensionSet& units,
                     const std::string& displayUnit) {
  for (std::size_t i = 0; i < units.Size(); ++i) {
    const std::string name = units.At(i).BaseName();
    if (name.empty() || text.find(name) == std::string::npos) continue;
    std::string packed;
    for (char c : text)
      if (c != ' ') packed += c;
    const TQuantityText quantity = SplitQuantity(packed);
    if (!quantity.number || !quantity.unit) return packed;
    const std::size_t at = packed.find(*quantity.unit);
    // Example: '1.5 M Hz' packs to '1.5MHz', splits into 1.5 and 'MHz', and returns '1.5 MHz'.
    return packed.substr(0, at) + ' ' + packed.substr(at);
  }
  // No unit name occurs, so '250' in the frequency field becomes '250 MHz'.
  return text + ' ' + displayUnit;
}

// The typed quantity in units of `displayScale` base units.
double ParseScaled(const std::string& text, const TDimensionSet& units,
                   const std::string& displayUnit, double displayScale) {
  const std::string typed = WithUnit(text, units, displayUnit);
  const TParsedValue parsed = units.Parse(typed);
  const TQuantityText quantity = SplitQuantity(typed);
  // Asking the accepting unit for its factor again keeps the number and the factor apart, so
  // Rescale can scale by a power of ten instead of starting from the product Parse computed.
  const double factor = parsed.dimension->Factor(quantity.unit ? *quantity.unit : "");
  const double number = Rescale(*quantity.number, factor, displayScale);
  if (!std::isfinite(number)) throw std::logic_error("value out of range");
  return number;
}

TDimensionSet OneUnit(std::unique_ptr<TDimension> unit) {
  TDimensionSet set;
  set.Add(std::move(unit));
  return set;
}

}  // namespace

std::unique_ptr<TDimension> MakeFrequencyUnit() {
  return std::make_unique<TSiDimension>("Hz", true, kLatin, kSmallPrefixes | kLargePrefixes);
}
std::unique_ptr<TDimension> MakePhaseUnit() {
  return std::make_unique<TSimpleDimension>("deg");
}
std::unique_ptr<TDimension> MakePercentUnit() {
  return std::make_unique<TSimpleDimension>("%");
}
std::unique_ptr<TDimension> MakeDecibelUnit() {
  return std::make_unique<TSimpleDimension>("dB");
}
std::unique_ptr<TDimension> MakeTimeUnit() {
  return std::make_unique<TSiDimension>("s", true, kLatin, kSmallPrefixes);
}

double DbToPercent(double db) {
  return std::pow(10.0, db / 20) * 100;
}

double PercentToDb(double percent) {
  // Below 1% the floor is returned; above 100% the ratio is capped at 1, i.e. 0 dB; 50% gives
  // 20*log10(0.5), about -6.02.
  if (percent < 1) return kFloorDb;
  return 20 * std::log10(std::min(percent, 100.0) / 100);
}

double Rescale(double number, double from, double to) {
  const double ratio = from / to;
  if (ratio > 0 && std::isfinite(ratio)) {
    const long exponent = std::lround(std::log10(ratio));
    // 10^22 is the largest power of ten a double holds exactly. Example: 250 kHz to MHz gives
    // ratio 1e-3 and exponent -3, and 250/1000 gives 0.25.
    if (exponent >= -22 && exponent <= 22) {
      const double power = PowerOfTen(static_cast<int>(std::labs(exponent)));
      const double exact = exponent >= 0 ? power : 1 / power;
      if (std::fabs(ratio / exact - 1) < 1e-9) {
        return exponent >= 0 ? number * power : number / power;
      }
    }
  }
  return number * from / to;
}

// Typed texts may also spell the unit in Cyrillic ("1.5 МГц", "250 мкс"); the Latin unit stays
// first, the one a unit-less text is read in.
double ParseFrequencyMHz(const std::string& text) {
  static const TDimensionSet units = [] {
    TDimensionSet set = OneUnit(MakeFrequencyUnit());
    set.Add(std::make_unique<TSiDimension>("Гц", true, kCyrillic, kSmallPrefixes | kLargePrefixes));
    return set;
  }();
  return ParseScaled(text, units, "MHz", PowerOfTen(6));
}

double ParsePhaseDegrees(const std::string& text) {
  static const TDimensionSet units = OneUnit(MakePhaseUnit());
  return ParseScaled(text, units, "deg", 1);
}

double ParseAmplitudePercent(const std::string& text) {
  static const TDimensionSet units = [] {
    TDimensionSet set;
    set.Add(MakePercentUnit());
    set.Add(MakeDecibelUnit());
    return set;
  }();
  const TParsedValue parsed = units.Parse(WithUnit(text, units, "dB"));
  const double percent =
      parsed.index == kDecibelIndex ? DbToPercent(-std::fabs(parsed.value)) : parsed.value;
  if (!std::isfinite(percent)) throw std::logic_error("value out of range");
  return percent;
}

double ParseTimeInterval(const std::string& text, int exponent) {
  static const TDimensionSet units = [] {
    TDimensionSet set = OneUnit(MakeTimeUnit());
    set.Add(std::make_unique<TSiDimension>("с", true, kCyrillic, kSmallPrefixes));
    return set;
  }();
  const double scale = PowerOfTen(exponent);
  const TSiDimension& seconds = static_cast<const TSiDimension&>(units.At(0));
  // With exponent -6, TextFor(1e-6) finds 'u' because both factors come from PowerOfTen, so the
  // display unit is 'us'; an exponent with no small prefix, such as 3, throws.
  return ParseScaled(text, units, seconds.TextFor(scale) + "s", scale);
}

std::string FormatFrequencyMHz(double megahertz) {
  char text[64];
  std::snprintf(text, sizeof text, "%g MHz", megahertz);
  return text;
}

}  // namespace dim_parsing
