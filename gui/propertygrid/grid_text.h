#pragma once
// Number texts of the grid rows. Everything here ignores the process locale: a Russian
// desktop must still show and accept "1.5", never "1,5".

#include <QString>
#include <cstdint>
#include <optional>

namespace riradevir {

// printf-style formatting of one double. A format that is not exactly one floating-point
// conversion (flags, width, precision and one of e E f F g G a A, with any literal text and
// "%%" around it) is replaced by "%g", so a bad format can never read a missing argument.
QString FormatDoubleText(const QString& format, double value);
bool IsDoubleFormat(const QString& format);

// The decimal number at the start of a text (leading white space skipped, the rest ignored),
// as strtod reads it; nothing when there is no number or it is not finite.
std::optional<double> LeadingDouble(const QString& text);

// The decimal integer at the start of a text (leading white space, an optional sign); nothing
// when there are no digits or the number does not fit 32 bits.
std::optional<std::int32_t> LeadingInt32(const QString& text);

// The hexadecimal number at the start of a text, as the "%X" conversion reads it: leading
// white space, an optional sign, an optional 0x or 0X, then hexadecimal digits. A minus sign
// negates modulo 2^32. Nothing when there are no digits or the digits exceed 32 bits.
std::optional<std::uint32_t> LeadingHex32(const QString& text);

}  // namespace riradevir
