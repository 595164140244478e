#pragma once
// Numeric program data: decimal numbers with their suffix (multiplier and unit), and the
// non-decimal forms #H, #Q and #B. The message reader's part for numbers.

#include <cstddef>
#include <string_view>

#include "server/scpi_parser.h"

namespace riradevir::scpi::detail {

// Reads the decimal number at text[pos] (a sign, a digit or a point) with its suffix, and
// moves pos past what it read. Throws TScpiError.
TParameter ReadDecimalNumber(std::string_view text, std::size_t& pos);

// Reads "#H1F", "#Q17" or "#B101" at text[pos] (the '#', then the base letter), as above.
TParameter ReadNonDecimalNumber(std::string_view text, std::size_t& pos);

}  // namespace riradevir::scpi::detail
