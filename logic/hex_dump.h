#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace riradevir {

// "20 00 02 01 A2 ": two upper-case hexadecimal digits per byte, each followed by a space.
std::string HexDump(const std::vector<std::uint8_t>& bytes);

}  // namespace riradevir
