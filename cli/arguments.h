#pragma once
// Reading the program's arguments: profiles, numbers, quantities with units, registers and
// fields by name; and the validators through which the parser takes them. Every failure is a
// TUsageError (or, from a validator, the parser's ValidationError) naming what was wrong.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logic/chip_map.h"
#include "logic/register_lookup.h"

namespace riradevir::cli {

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

// A register by name or id, placed by the options (channel 0 or 1, profile as ParseProfile
// gives it) by logic/'s rules; what they refuse is a usage error here.
TRegisterTarget ResolveRegister(const std::string& nameOrId, const std::optional<int>& channel,
                                const std::optional<int>& profile);

// A field of the register by its label ("[5:0] Pr_1") or name ("Pr_1"), any case; a usage
// error when there is none.
const TFieldInfo& ResolveField(int registerId, const std::string& labelOrName);

// "0x01A2".
std::string HexWord(std::uint32_t value, int digits = 4);

// Quantities as the options take them ("10 MHz", "90 deg", "50 %", "100 us"), for the defaults
// that the help shows.
std::string FrequencyText(double megahertz);
std::string PhaseText(double degrees);
std::string AmplitudeText(double percent);
std::string DurationText(double microseconds);
std::string NumberText(double value);

// Validators. A transforming one hands the option the value in the form its variable takes:
// a number in the display unit, a decimal integer, 0 or 1.
CLI::Validator ChannelNumber();                  // 1 or 2
CLI::Validator UnsignedValue(std::string what);  // decimal or 0x... hexadecimal, to decimal
CLI::Validator UpTo(int max);                    // a range from 0, after UnsignedValue
CLI::Validator SwitchValue();                    // as ParseSwitch
CLI::Validator ProfileValue();                   // as ParseProfile ("all" gives 64)
CLI::Validator RegisterValue();                  // a register name or id of the chip map
CLI::Validator FrequencyValue(std::string what);
CLI::Validator PhaseValue(std::string what);
CLI::Validator AmplitudeValue(std::string what);
CLI::Validator DurationValue(std::string what);
CLI::Validator NumberValue(std::string what);

}  // namespace riradevir::cli
