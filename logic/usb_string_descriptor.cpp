/*
 * Decodes a USB string descriptor: checks the two-byte header, bounds the payload by the smaller
 * of its length byte and the received size, and converts the UTF-16LE units through Utf16ToUtf8.
 */
#include "logic/usb_string_descriptor.h"

#include <algorithm>

#include "logic/text_encoding.h"

namespace riradevir {

namespace {
constexpr std::uint8_t kStringDescriptorType = 0x03;
}  // namespace

std::string Utf16LeToUtf8(std::span<const std::uint8_t> bytes) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  return Utf16ToUtf8(units);
}

std::string DecodeStringDescriptor(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 2 || bytes[1] != kStringDescriptorType || bytes[0] < 2) return {};
  // Example: a length byte of 10 with 6 bytes received gives length 6, so 4 payload bytes, which
  // are two code units; the bytes[0] < 2 check keeps length - 2 from going negative.
  const std::size_t length = std::min<std::size_t>(bytes[0], bytes.size());
  return Utf16LeToUtf8(bytes.subspan(2, length - 2));
}

}  // namespace riradevir
