#pragma once
// Response data as IEEE 488.2 writes it (numbers, strings, definite-length blocks) and the
// parameter forms the instrument's commands take (a number in a unit, a boolean, a name).

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/scpi_parser.h"

namespace riradevir::scpi {

// The shortest text that reads back as the same double: plain decimals ("10000000.000000142")
// from 1e-4 up to 1e15, an exponent beyond ("2.5e-07").
std::string FormatNumber(double value);
// "..." with every quote doubled.
std::string QuotedString(std::string_view text);
// #<digits><length><bytes>.
std::string DefiniteBlock(std::string_view bytes);

// A number given in one of `units` (upper case, "HZ"; the first is the default when none is
// written). A number with another unit is -131 Invalid suffix, a parameter of another kind
// -104 Data type error.
double NumberIn(const TParameter& parameter, std::initializer_list<std::string_view> units);
// The unit the number was written in, or the default.
std::string UnitOf(const TParameter& parameter, std::string_view defaultUnit);
// MINimum, MAXimum or DEFault when the parameter is one of them ("MIN", "MAX", "DEF"); none for
// a number.
std::optional<std::string> Limit(const TParameter& parameter);
// ON|OFF|1|0; -224 Illegal parameter value for another.
bool Boolean(const TParameter& parameter);
// A whole number in 0..max; -222 Data out of range outside it, -104 for another kind.
std::uint64_t Whole(const TParameter& parameter, std::uint64_t max);
// The one parameter a setting takes: -109 without it, -108 with more.
const TParameter& OnlyParameter(const std::vector<TParameter>& parameters);
// An amplitude in percent of full scale (PCT, the default) or a level in DB, read as the window
// reads "-6 dB".
double PercentOfFullScale(const TParameter& parameter);
// An angle in DEG (the default) or RAD, in degrees.
double Degrees(const TParameter& parameter);
// A name given as character data or as a string.
std::string Name(const TParameter& parameter);
// Character data matching one of the long forms ("CW", "LIST", "SWEep"); its index.
std::size_t Choice(const TParameter& parameter, std::initializer_list<std::string_view> forms);

}  // namespace riradevir::scpi
