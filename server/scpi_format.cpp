/*
 * Writes response data in IEEE 488.2 forms and reads parsed parameters into the values commands
 * need. Each reader checks the parameter's kind and unit first and throws TScpiError with the
 * matching SCPI code, so a command handler can call it directly and let the error reach the
 * client. Keyword parameters are upper-cased and compared with MatchesMnemonic, so both short and
 * long forms match.
 */
#include "server/scpi_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <vector>

#include "units/value_entry.h"

namespace riradevir::scpi {
namespace {

// The cast to unsigned char keeps std::toupper defined for bytes above 0x7F.
std::string Upper(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper;
}

}  // namespace

std::string FormatNumber(double value) {
  std::array<char, 400> buffer{};
  // Plain decimals where they stay short, exponents beyond.
  const double size = std::fabs(value);
  // Zero and magnitudes in [1e-4, 1e15) use fixed form: 1234.5 gives "1234.5". Smaller or larger
  // ones use scientific form: 0.00005 gives "5e-05".
  const auto format = size == 0 || (size >= 1e-4 && size < 1e15) ? std::chars_format::fixed
                                                                 : std::chars_format::scientific;
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format);
  if (error != std::errc()) return "9.91E+37";  // SCPI's not-a-number
  return std::string(buffer.data(), end);
}

std::string QuotedString(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    // Each quote is written twice: a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string DefiniteBlock(std::string_view bytes) {
  // The digit after '#' counts the length's digits: 5 bytes give "#15" then the bytes, and 12
  // bytes give "#212" then the bytes.
  const std::string length = std::to_string(bytes.size());
  return "#" + std::to_string(length.size()) + length + std::string(bytes);
}

// An empty unit is accepted as the default. Infinities and NaN are -222 even with a valid unit.
double NumberIn(const TParameter& parameter, std::initializer_list<std::string_view> units) {
  if (parameter.kind != TParameter::TKind::kNumber) throw TScpiError(kDataTypeError);
  if (!parameter.unit.empty() &&
      std::find(units.begin(), units.end(), parameter.unit) == units.end())
    throw TScpiError(kInvalidSuffix, parameter.unit);
  if (!std::isfinite(parameter.number)) throw TScpiError(kDataOutOfRange);
  return parameter.number;
}

std::string UnitOf(const TParameter& parameter, std::string_view defaultUnit) {
  return parameter.unit.empty() ? std::string(defaultUnit) : parameter.unit;
}

std::optional<std::string> Limit(const TParameter& parameter) {
  if (parameter.kind != TParameter::TKind::kCharacter) return std::nullopt;
  const std::string word = Upper(parameter.text);
  for (const std::string_view form : {"MINimum", "MAXimum", "DEFault"})
    if (MatchesMnemonic(word, form)) return Upper(form.substr(0, 3));
  throw TScpiError(kIllegalParameterValue, parameter.text);
}

bool Boolean(const TParameter& parameter) {
  if (parameter.kind == TParameter::TKind::kNumber && parameter.unit.empty()) {
    // Only exactly 0 or 1 count: 2 or 0.5 is -224. A number with a unit falls through to -224 as
    // well.
    if (parameter.number == 0) return false;
    if (parameter.number == 1) return true;
    throw TScpiError(kIllegalParameterValue);
  }
  if (parameter.kind == TParameter::TKind::kCharacter) {
    const std::string word = Upper(parameter.text);
    if (word == "ON") return true;
    if (word == "OFF") return false;
  }
  throw TScpiError(kIllegalParameterValue, parameter.text);
}

// For example, 3 returns 3, 2.5 is -224 "a whole number", and -1 is -222 "0..max".
std::uint64_t Whole(const TParameter& parameter, std::uint64_t max) {
  if (parameter.kind != TParameter::TKind::kNumber || !parameter.unit.empty())
    throw TScpiError(kDataTypeError);
  const double number = parameter.number;
  if (!std::isfinite(number) || number != std::floor(number))
    throw TScpiError(kIllegalParameterValue, "a whole number");
  if (number < 0 || number > static_cast<double>(max))
    throw TScpiError(kDataOutOfRange, "0.." + std::to_string(max));
  return static_cast<std::uint64_t>(number);
}

const TParameter& OnlyParameter(const std::vector<TParameter>& parameters) {
  if (parameters.empty()) throw TScpiError(kMissingParameter);
  if (parameters.size() > 1) throw TScpiError(kParameterNotAllowed);
  return parameters.front();
}

double PercentOfFullScale(const TParameter& parameter) {
  const double number = NumberIn(parameter, {"PCT", "DB"});
  // A level in dB is turned back into text and read by the amplitude parser: -6 DB becomes "-6
  // dB".
  return parameter.unit == "DB" ? dim_parsing::ParseAmplitudePercent(FormatNumber(number) + " dB")
                                : number;
}

double Degrees(const TParameter& parameter) {
  const double number = NumberIn(parameter, {"DEG", "RAD"});
  // For example, pi RAD gives 180 degrees.
  return parameter.unit == "RAD" ? number * 180 / std::numbers::pi : number;
}

std::string Name(const TParameter& parameter) {
  if (parameter.kind != TParameter::TKind::kCharacter &&
      parameter.kind != TParameter::TKind::kString)
    throw TScpiError(kDataTypeError);
  return parameter.text;
}

// The index follows the order of `forms`, and the first matching form wins.
std::size_t Choice(const TParameter& parameter, std::initializer_list<std::string_view> forms) {
  if (parameter.kind != TParameter::TKind::kCharacter) throw TScpiError(kDataTypeError);
  const std::string word = Upper(parameter.text);
  std::size_t index = 0;
  for (const std::string_view form : forms) {
    if (MatchesMnemonic(word, form)) return index;
    ++index;
  }
  throw TScpiError(kIllegalParameterValue, parameter.text);
}

}  // namespace riradevir::scpi
