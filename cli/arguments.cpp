#include "cli/arguments.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>

#include "cli/commands.h"
#include "logic/register.h"
#include "logic/text_case.h"
#include "units/value_entry.h"

namespace riradevir::cli {
namespace {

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

template <typename Parse>
double Quantity(const std::string& text, std::string_view what, Parse parse) {
  try {
    return parse(text);
  } catch (const std::exception& e) {
    Refuse(what, text, e.what());
  }
}

}  // namespace

int ParseChannel(const std::string& text) {
  if (text == "1") return 0;
  if (text == "2") return 1;
  Refuse("channel", text, "1 or 2");
}

int ParseProfile(const std::string& text) {
  if (SameTextIgnoringCase(text, "all")) return kAllProfiles;
  return static_cast<int>(ParseUnsigned(text, kProfileCount - 1, "profile"));
}

std::uint32_t ParseUnsigned(const std::string& text, std::uint32_t max, std::string_view what) {
  std::string_view digits = text;
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  }
  std::uint64_t value = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    Refuse(what, text, "a decimal or hexadecimal (0x...) number");
  if (value > max) Refuse(what, text, "at most " + std::to_string(max));
  return static_cast<std::uint32_t>(value);
}

int ParseSwitch(const std::string& text, std::string_view what) {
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
  if (begin != end && *begin == '+') ++begin;
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (begin == end || error != std::errc() || stop != end || !std::isfinite(value))
    Refuse(what, text, "a decimal number");
  return value;
}

TRegisterTarget ResolveRegister(const std::string& nameOrId,
                                const std::optional<std::string>& channel,
                                const std::optional<std::string>& profile) {
  TRegisterTarget target;
  target.id = FindRegisterByName(nameOrId);
  if (target.id < 0) {
    int id = -1;
    const auto [end, error] =
        std::from_chars(nameOrId.data(), nameOrId.data() + nameOrId.size(), id);
    if (error == std::errc() && end == nameOrId.data() + nameOrId.size()) {
      try {
        target.id = RegisterInfo(id).id;
      } catch (const std::exception&) {
      }
    }
  }
  if (target.id < 0) throw TUsageError("Регистр не найден: " + nameOrId);

  const std::string name = RegisterName(target.id);
  const bool isProfile = target.id >= ProfileRegisters().front().id;
  const bool isChannel = !isProfile && target.id >= ChannelRegisters().front().id;
  if (!isChannel && !isProfile) {
    if (channel || profile)
      throw TUsageError(name + " is common to the chip: no --channel or --profile");
    return target;
  }
  if (!channel) throw TUsageError(name + " needs --channel 1 or 2");
  target.channel = ParseChannel(*channel);
  if (isChannel) {
    if (profile) throw TUsageError(name + " is no profile register: no --profile");
    return target;
  }
  if (!profile) throw TUsageError(name + " needs --profile 0..63 or all");
  target.profile = ParseProfile(*profile);
  return target;
}

std::string ChannelText(int channel) {
  return channel == kCommonChannel ? "-" : std::to_string(channel + 1);
}

std::string ProfileText(int profile) {
  if (profile == kNoProfile) return "-";
  if (profile == kAllProfiles) return "all";
  return std::to_string(profile);
}

const TFieldInfo& ResolveField(int registerId, const std::string& labelOrName) {
  for (const TFieldInfo& field : RegisterInfo(registerId).fields)
    if (SameTextIgnoringCase(field.name, labelOrName) ||
        SameTextIgnoringCase(FieldLabel(field), labelOrName))
      return field;
  throw TUsageError("no field '" + labelOrName + "' in " + RegisterName(registerId));
}

std::vector<std::string> SplitWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      } else if (c == '\\' && quote == '"' && i + 1 < line.size()) {
        word += line[++i];
      } else {
        word += c;
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
      continue;
    }
    if (c == '#' && !inWord) break;
    inWord = true;
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '\\' && i + 1 < line.size()) {
      word += line[++i];
    } else {
      word += c;
    }
  }
  if (quote != 0) throw TUsageError("unterminated quote");
  if (inWord) words.push_back(std::move(word));
  return words;
}

std::string HexWord(std::uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        json += "\\\"";
        break;
      case '\\':
        json += "\\\\";
        break;
      case '\n':
        json += "\\n";
        break;
      case '\t':
        json += "\\t";
        break;
      case '\r':
        json += "\\r";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned char>(c));
          json += escaped;
        } else {
          json += c;
        }
    }
  }
  return json + "\"";
}

}  // namespace riradevir::cli
