#pragma once
// USB string descriptors: UTF-16LE text behind a two-byte header (length, type 3).

#include <cstdint>
#include <span>
#include <string>

namespace riradevir {

// UTF-8 form of UTF-16LE code units. A lone surrogate becomes U+FFFD; an odd last byte is
// ignored; a NUL code unit ends the text.
std::string Utf16LeToUtf8(std::span<const std::uint8_t> bytes);

// The text of a string descriptor as read from the device (`bytes` is what was received).
// The descriptor's own length field bounds the text; a malformed header gives "".
std::string DecodeStringDescriptor(std::span<const std::uint8_t> bytes);

}  // namespace riradevir
