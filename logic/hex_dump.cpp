/*
 * Turns bytes into text with two upper-case hex digits per byte, each followed by a space, the
 * last one included.
 */
#include "logic/hex_dump.h"

namespace riradevir {

std::string HexDump(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 3);
  for (const auto byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
    text += ' ';
  }
  return text;
}

}  // namespace riradevir
