#pragma once
// The text form of register values: two upper-case hexadecimal digits per byte, bytes
// separated by one space, most significant byte first ("01 A2"). Pure functions of their
// arguments; the register views parse what the user types with them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace riradevir {

inline constexpr const char* kHexTooLongMessage = "length of string is more than needed";
inline constexpr const char* kHexConversionMessage = "unsuccessful str2bytes conversion";
inline constexpr const char* kHexRegisterSizeMessage = "bytes vector and register value mismathed";

struct THexViewPolicy {
  using TBytes = std::vector<std::uint8_t>;

  // "01 A2"; an empty sequence gives an empty text.
  static std::string bytes2str(const TBytes& bytes);
  // The canonical text of `text` for `n` bytes: spaces (U+0020 only) removed, zeros put in
  // front, upper case, pairs separated by one space. Throws kHexTooLongMessage when more
  // than 2n characters remain.
  static std::string normalize(std::string_view text, std::size_t n);
  // Exactly `n` bytes, or std::logic_error (kHexTooLongMessage, kHexConversionMessage).
  static TBytes str2bytes(std::string_view text, std::size_t n);

  // A register's 16-bit value from its text (kHexRegisterSizeMessage unless two bytes).
  static std::uint16_t str2word(std::string_view text);
  static std::string word2str(std::uint16_t value);
};

}  // namespace riradevir
