/*
 * Turns command-line text into the program's values and wraps those parsers as CLI11 validators.
 * Each Parse function refuses bad text by throwing TUsageError through Refuse, which names what
 * was read, the text itself and why it failed; the quantity parsers pass the units library's own
 * error message along in the same way. The Transforming validators run a parse inside the parser
 * and replace the option's text with a canonical form: a decimal integer, 0 or 1, or a hexadecimal
 * float. A thrown error becomes the validator's failure message. The Text functions format values
 * back for the defaults that help shows.
 */
#include "cli/arguments.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>

#include "cli/subcommands.h"
#include "logic/register.h"
#include "logic/text_case.h"
#include "units/value_entry.h"

namespace riradevir::cli {
namespace {

// The message reads "invalid <what> '<text>'", with ": <why>" added only when why is non-empty;
// for example, Refuse("device", "12abc", "a decimal or hexadecimal (0x...) number") gives "invalid
// device '12abc': a decimal or hexadecimal (0x...) number".
[[noreturn]] void Refuse(std::string_view what, const std::string& text, std::string_view why) {
  std::string message = "invalid ";
  message += what;
  message += " '" + text + "'";
  if (!why.empty()) {
    message += ": ";
    message += why;
  }
  throw TUsageError(message);
}

// A validator that hands the option what `parse` makes of its text; the parse's error is the
// refusal.
template <typename Parse>
CLI::Validator Transforming(std::string description, Parse parse) {
  return CLI::Validator(
      [parse](std::string& text) {
        try {
          text = parse(text);
          return std::string();
        } catch (const std::exception& e) {
          return std::string(e.what());
        }
      },
      std::move(description));
}

// Hexadecimal floating point, so that a number reaches the option's variable without rounding.
std::string ExactText(double value) {
  char text[40];
  // "%a" prints every bit of the double; 0.5, for instance, becomes "0x1p-1". The 40-character
  // buffer is longer than the longest form a double takes.
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

// Any std::exception from the unit parser becomes a usage error that names `what` and the text.
// Refuse never returns, so nothing follows the catch.
template <typename Parse>
double Quantity(const std::string& text, std::string_view what, Parse parse) {
  try {
    return parse(text);
  } catch (const std::exception& e) {
    Refuse(what, text, e.what());
  }
}

}  // namespace

int ParseProfile(const std::string& text) {
  // "all" is matched in any case before any number is read. Every other text is bounded by
  // kProfileCount - 1.
  if (SameTextIgnoringCase(text, "all")) return kAllProfiles;
  return static_cast<int>(ParseUnsigned(text, kProfileCount - 1, "profile"));
}

std::uint32_t ParseUnsigned(const std::string& text, std::uint32_t max, std::string_view what) {
  std::string_view digits = text;
  int base = 10;
  // The prefix counts only when at least one character follows it, so a bare "0x" stays in base 10
  // and fails at the 'x'. "0x1A" reads digits "1A" in base 16, giving 26.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  }
  std::uint64_t value = 0;
  // The value is read into 64 bits, so a number above `max` but within 64 bits fails the max check
  // instead of wrapping. from_chars takes no sign, so "-1" and "+1" are refused.
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // The end check refuses trailing text, so "12abc" stops at 'a' and is rejected.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    Refuse(what, text, "a decimal or hexadecimal (0x...) number");
  if (value > max) Refuse(what, text, "at most " + std::to_string(max));
  return static_cast<std::uint32_t>(value);
}

int ParseSwitch(const std::string& text, std::string_view what) {
  // Matching ignores case, so "ON" and "False" are accepted. Anything else is refused.
  for (const char* on : {"1", "on", "true"})
    if (SameTextIgnoringCase(text, on)) return 1;
  for (const char* off : {"0", "off", "false"})
    if (SameTextIgnoringCase(text, off)) return 0;
  Refuse(what, text, "0 or 1");
}

double ParseFrequency(const std::string& text, std::string_view what) {
  return Quantity(text, what, dim_parsing::ParseFrequencyMHz);
}
double ParsePhase(const std::string& text, std::string_view what) {
  return Quantity(text, what, dim_parsing::ParsePhaseDegrees);
}
double ParseAmplitude(const std::string& text, std::string_view what) {
  return Quantity(text, what, dim_parsing::ParseAmplitudePercent);
}
double ParseDurationUs(const std::string& text, std::string_view what) {
  return Quantity(text, what,
                  [](const std::string& t) { return dim_parsing::ParseTimeInterval(t, -6); });
}

double ParseNumber(const std::string& text, std::string_view what) {
  double value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars does not take a leading '+', so it is skipped here. A lone "+" then leaves begin ==
  // end and is refused.
  if (begin != end && *begin == '+') ++begin;
  const auto [stop, error] = std::from_chars(begin, end, value);
  // from_chars accepts "inf" and "nan"; the isfinite test refuses both. Leading spaces also fail,
  // because from_chars does not skip them.
  if (begin == end || error != std::errc() || stop != end || !std::isfinite(value))
    Refuse(what, text, "a decimal number");
  return value;
}

TRegisterTarget ResolveRegister(const std::string& nameOrId, const std::optional<int>& channel,
                                const std::optional<int>& profile) {
  // A negative id means the name or id is unknown. Placement errors are rethrown with the same
  // text as usage errors, which RunCli turns into the usage exit status.
  const int id = FindRegister(nameOrId);
  if (id < 0) throw TUsageError("no register '" + nameOrId + "'");
  try {
    return PlaceRegister(id, channel, profile);
  } catch (const TRegisterLookupError& e) {
    throw TUsageError(e.what());
  }
}

const TFieldInfo& ResolveField(int registerId, const std::string& labelOrName) {
  try {
    return FindField(registerId, labelOrName);
  } catch (const TRegisterLookupError& e) {
    throw TUsageError(e.what());
  }
}

std::string HexWord(std::uint32_t value, int digits) {
  char text[16];
  // The value is padded to at least `digits` uppercase hex digits: 0x1A2 with 4 digits gives
  // "0x01A2". A wider value keeps all of its digits.
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

std::string FrequencyText(double megahertz) {
  return dim_parsing::FormatFrequencyMHz(megahertz);
}
std::string PhaseText(double degrees) {
  return NumberText(degrees) + " deg";
}
std::string AmplitudeText(double percent) {
  return NumberText(percent) + " %";
}
std::string DurationText(double microseconds) {
  return NumberText(microseconds) + " us";
}
std::string NumberText(double value) {
  char text[32];
  // "%g" keeps six significant digits, so 1234567 prints as "1.23457e+06".
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

CLI::Validator ChannelNumber() {
  return CLI::IsMember(std::vector<int>{1, 2});
}

CLI::Validator UnsignedValue(std::string what) {
  // The whole uint32 range is allowed here. A narrower bound comes from a following check such as
  // UpTo, which sees the decimal text produced here ("0x10" becomes "16").
  return Transforming("", [what](const std::string& text) {
    return std::to_string(ParseUnsigned(text, std::numeric_limits<std::uint32_t>::max(), what));
  });
}

CLI::Validator UpTo(int max) {
  return CLI::Range(0, max).description("0.." + std::to_string(max));
}

CLI::Validator SwitchValue() {
  return Transforming(
      "", [](const std::string& text) { return std::to_string(ParseSwitch(text, "switch")); });
}

CLI::Validator ProfileValue() {
  return Transforming("",
                      [](const std::string& text) { return std::to_string(ParseProfile(text)); });
}

// Only whether the register exists is checked, and the text is left unchanged. Placing it by
// channel and profile happens later, in ResolveRegister.
CLI::Validator RegisterValue() {
  return CLI::Validator(
      [](std::string& text) {
        return FindRegister(text) < 0 ? "no register '" + text + "'" : std::string();
      },
      "");
}

CLI::Validator FrequencyValue(std::string what) {
  return Transforming(
      "", [what](const std::string& text) { return ExactText(ParseFrequency(text, what)); });
}
CLI::Validator PhaseValue(std::string what) {
  return Transforming(
      "", [what](const std::string& text) { return ExactText(ParsePhase(text, what)); });
}
CLI::Validator AmplitudeValue(std::string what) {
  return Transforming(
      "", [what](const std::string& text) { return ExactText(ParseAmplitude(text, what)); });
}
CLI::Validator DurationValue(std::string what) {
  return Transforming(
      "", [what](const std::string& text) { return ExactText(ParseDurationUs(text, what)); });
}
CLI::Validator NumberValue(std::string what) {
  return Transforming(
      "", [what](const std::string& text) { return ExactText(ParseNumber(text, what)); });
}

}  // namespace riradevir::cli
