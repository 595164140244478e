// Decimal numbers are converted once, from their significant digits and a decimal exponent
// that takes in the multiplier too: 250 US is read as 250e-6, not 250 * 1e-6, so the value is
// the double nearest to what was written.
#include "server/scpi_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <system_error>

#include "server/scpi_chars.h"

namespace riradevir::scpi::detail {
namespace {

// IEEE 488.2 lets an instrument refuse more significant digits than this.
constexpr std::size_t kMaxSignificantDigits = 255;
// Far beyond any double, small enough that sums of exponents cannot overflow.
constexpr long long kExponentLimit = 1'000'000;
constexpr std::size_t kMaxSuffixLength = 12;

struct TMultiplier {
  std::string_view name;
  int exponent;
};
// Two-letter names first: "MAHZ" is mega, not milli "AHZ".
constexpr TMultiplier kMultipliers[] = {
    {"EX", 18}, {"PE", 15}, {"MA", 6}, {"T", 12},  {"G", 9},   {"K", 3},
    {"M", -3},  {"U", -6},  {"N", -9}, {"P", -12}, {"F", -15}, {"A", -18},
};

struct TUnit {
  std::string_view name;
  bool takesMultiplier;  // a level in dB or percent is a ratio already
};
constexpr TUnit kUnits[] = {
    {"HZ", true}, {"S", true},   {"DEG", true}, {"RAD", true},
    {"V", true},  {"OHM", true}, {"DB", false}, {"PCT", false},
};

const TUnit* FindUnit(std::string_view name) {
  for (const TUnit& unit : kUnits) {
    if (unit.name == name) return &unit;
  }
  return nullptr;
}

struct TSuffix {
  int exponent = 0;
  std::string_view unit;
};

std::optional<TSuffix> LookUpSuffix(std::string_view upper) {
  if (const TUnit* unit = FindUnit(upper)) return TSuffix{0, unit->name};
  // SCPI's exception: nobody means millihertz or milliohm, so M before HZ and OHM is mega.
  if (upper == "MHZ") return TSuffix{6, "HZ"};
  if (upper == "MOHM") return TSuffix{6, "OHM"};
  for (const TMultiplier& multiplier : kMultipliers) {
    if (!upper.starts_with(multiplier.name)) continue;
    const TUnit* unit = FindUnit(upper.substr(multiplier.name.size()));
    if (unit && unit->takesMultiplier) return TSuffix{multiplier.exponent, unit->name};
  }
  return std::nullopt;
}

// Reads the suffix after a number, if one follows (after optional spaces), and moves pos past
// it.
std::optional<TSuffix> ReadSuffix(std::string_view text, std::size_t& pos) {
  std::size_t start = pos;
  while (start < text.size() && IsSpace(text[start])) ++start;
  if (start >= text.size() || !IsLetter(text[start])) return std::nullopt;
  std::size_t end = start;
  while (end < text.size() && IsWordChar(text[end])) ++end;
  if (end - start > kMaxSuffixLength) Fault(kSuffixTooLong, start);
  std::string upper;
  for (std::size_t i = start; i < end; ++i) upper += Upper(text[i]);
  const std::optional<TSuffix> suffix = LookUpSuffix(upper);
  if (!suffix) Fault(kInvalidSuffix, start);
  ExpectElementEnd(text, end, kInvalidSuffix);
  pos = end;
  return suffix;
}

// The value 0.<digits> * 10^exponent, correctly rounded.
double Compose(bool negative, const std::string& digits, long long exponent, std::size_t pos) {
  if (digits.empty()) return negative ? -0.0 : 0.0;
  // With at most 255 digits, anything past this overflows or underflows: keep the text short.
  exponent = std::clamp(exponent, -1000LL, 1000LL);
  const std::string text = "0." + digits + "e" + std::to_string(exponent);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    if (exponent > 0) Fault(kExponentTooLarge, pos);
    value = 0;  // too small for a double: as near to it as a double comes
  } else if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
    Fault(kNumericDataError, pos);  // the text is built above; this is a guard, not a path
  }
  return negative ? -value : value;
}

}  // namespace

TParameter ReadDecimalNumber(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  std::size_t i = pos;
  const bool negative = text[i] == '-';
  if (text[i] == '+' || text[i] == '-') ++i;

  // Significant digits (leading zeros dropped) and where the point falls among them.
  std::string digits;
  long long pointShift = 0;  // the power of ten of 0.<digits> before the exponent
  bool anyDigit = false;
  bool inFraction = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !inFraction) {
      inFraction = true;
      continue;
    }
    if (!IsDigit(c)) break;
    anyDigit = true;
    if (digits.empty() && c == '0') {
      if (inFraction) --pointShift;
      continue;
    }
    if (digits.size() == kMaxSignificantDigits) Fault(kTooManyDigits, i);
    digits += c;
    if (!inFraction) ++pointShift;
  }
  if (!anyDigit) {
    if (EndsElement(text, i)) Fault(kNumericDataError, start);
    ExpectElementEnd(text, i, kInvalidCharacterInNumber);
  }

  // An E is the exponent only when digits follow; otherwise it starts a suffix ("1 EXHZ").
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    std::size_t j = i + 1;
    const bool exponentNegative = j < text.size() && text[j] == '-';
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      ++j;
      if (j >= text.size() || !IsDigit(text[j])) Fault(kInvalidCharacterInNumber, j);
    }
    if (j < text.size() && IsDigit(text[j])) {
      for (; j < text.size() && IsDigit(text[j]); ++j) {
        exponent = std::min(exponent * 10 + (text[j] - '0'), kExponentLimit);
      }
      if (exponentNegative) exponent = -exponent;
      i = j;
    }
  }
  if (!EndsElement(text, i) && !IsLetter(text[i])) {
    ExpectElementEnd(text, i, kInvalidCharacterInNumber);
  }

  const std::optional<TSuffix> suffix = ReadSuffix(text, i);
  TParameter parameter;
  parameter.kind = TParameter::TKind::kNumber;
  parameter.number =
      Compose(negative, digits, pointShift + exponent + (suffix ? suffix->exponent : 0), start);
  if (suffix) parameter.unit = suffix->unit;
  pos = i;
  return parameter;
}

TParameter ReadNonDecimalNumber(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  const char kind = Upper(text[pos + 1]);
  const int base = kind == 'H' ? 16 : kind == 'Q' ? 8 : 2;
  std::size_t i = pos + 2;
  double value = 0;
  for (; i < text.size(); ++i) {
    const char c = Upper(text[i]);
    const int digit = IsDigit(c) ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : base;
    if (digit >= base) break;
    value = value * base + digit;
  }
  ExpectElementEnd(text, i, kInvalidCharacterInNumber);
  if (i == pos + 2) Fault(kNumericDataError, start);
  if (!std::isfinite(value)) Fault(kExponentTooLarge, start);
  TParameter parameter;
  parameter.kind = TParameter::TKind::kNumber;
  parameter.number = value;
  pos = i;
  return parameter;
}

}  // namespace riradevir::scpi::detail
