#pragma once
// Reading the program's arguments: channels, profiles, numbers, quantities with units,
// registers and fields by name, and the words of a batch line. Every failure is a
// TUsageError naming what was wrong.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logic/chip_map.h"

namespace riradevir::cli {

// "1" or "2", as the register views number the channels; returns 0 or 1.
int ParseChannel(const std::string& text);
// "0".."63", or "all" for the set that writes every profile at once (64).
int ParseProfile(const std::string& text);
// Decimal or hexadecimal ("0x1A2") without sign, at most `max`.
std::uint32_t ParseUnsigned(const std::string& text, std::uint32_t max, std::string_view what);
// 0 or 1; also "on"/"off", "true"/"false".
int ParseSwitch(const std::string& text, std::string_view what);

// Quantities in the value rows' display units (MHz, degrees, percent, microseconds).
double ParseFrequency(const std::string& text, std::string_view what);
double ParsePhase(const std::string& text, std::string_view what);
double ParseAmplitude(const std::string& text, std::string_view what);
double ParseDurationUs(const std::string& text, std::string_view what);
// A plain decimal number (volts).
double ParseNumber(const std::string& text, std::string_view what);

// One register of the chip: (id, channel, profile) as the register set keys it.
struct TRegisterTarget {
  int id = -1;
  int channel = kCommonChannel;
  int profile = kNoProfile;
};
// A register by name (any case) or id, placed by the options: a channel register needs a
// channel, a profile register a channel and a profile, and a common register takes neither.
TRegisterTarget ResolveRegister(const std::string& nameOrId,
                                const std::optional<std::string>& channel,
                                const std::optional<std::string>& profile);
// "SEL_REG", "LS_CTR" with channel and profile as the dump prints them.
std::string ChannelText(int channel);
std::string ProfileText(int profile);

// A field of the register by its label ("[5:0] Pr_1") or name ("Pr_1"), any case.
const TFieldInfo& ResolveField(int registerId, const std::string& labelOrName);

// The words of a batch line: blanks separate them, single and double quotes group, a
// backslash takes the next character as it is, and `#` at the start of a word ends the line.
std::vector<std::string> SplitWords(const std::string& line);

// "0x01A2".
std::string HexWord(std::uint32_t value, int digits = 4);
// A JSON string literal.
std::string JsonString(std::string_view text);

}  // namespace riradevir::cli
