/*
 * Encodes and decodes the configuration file's primitives. The writer appends little-endian bytes
 * to a growing buffer. The reader takes them from either a stream or a memory span and counts down
 * the bytes that remain. Integers and doubles both pass through one helper, WriteLe or ReadLe, so
 * they share one byte order. Strings add an escaped length prefix before their text units. The
 * reader checks every read against the remaining count before it touches the source.
 */
#include "logic/config_file_archive.h"

#include <bit>
#include <cstring>
#include <stdexcept>

#include "logic/text_encoding.h"

namespace riradevir {
namespace {

// In a one-byte length slot, FF means a longer length follows.
constexpr std::uint8_t kLongLength8 = 0xFF;
// This 16-bit value takes the place of a two-byte length to mark UTF-16 text. Written
// little-endian it gives FE FF, so it follows the first FF as FF FE FF.
constexpr std::uint16_t kUnicodeMarker = 0xFFFE;
// In a two-byte length slot, FFFF means a four-byte length follows.
constexpr std::uint16_t kLongLength16 = 0xFFFF;

}  // namespace

void TArchiveWriter::WriteLe(std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void TArchiveWriter::WriteInt32(std::int32_t value) {
  WriteLe(static_cast<std::uint32_t>(value), 4);
}

void TArchiveWriter::WriteDouble(double value) {
  WriteLe(std::bit_cast<std::uint64_t>(value), 8);
}

void TArchiveWriter::WriteString(std::string_view utf8) {
  const std::u16string text = Utf8ToUtf16(utf8);
  WriteLe(kLongLength8, 1);
  WriteLe(kUnicodeMarker, 2);
  const std::uint64_t length = text.size();
  // Picks the shortest prefix after the marker. For example, 10 units give FF FE FF 0A, and 300
  // units (0x012C) give FF FE FF FF 2C 01.
  if (length < kLongLength8) {
    WriteLe(length, 1);
  } else if (length < kUnicodeMarker) {
    WriteLe(kLongLength8, 1);
    WriteLe(length, 2);
  } else {
    WriteLe(kLongLength8, 1);
    WriteLe(kLongLength16, 2);
    WriteLe(length, 4);
  }
  // Each unit is written low byte first. The length counts UTF-16 units, so a character outside
  // the basic plane counts as two.
  for (const char16_t unit : text) WriteLe(unit, 2);
}

TArchiveReader::TArchiveReader(std::istream& in, std::uint64_t size) : in_(&in), remaining_(size) {}

TArchiveReader::TArchiveReader(std::span<const std::uint8_t> bytes)
    : memory_(bytes), remaining_(bytes.size()) {}

void TArchiveReader::ReadBytes(void* out, std::size_t count) {
  // The check comes before any read, and remaining_ drops only after a read succeeds, so a refused
  // read consumes nothing from the count.
  if (count > remaining_) throw std::logic_error(kConfigTruncatedMessage);
  if (in_ != nullptr) {
    in_->read(static_cast<char*>(out), static_cast<std::streamsize>(count));
    // The file may have shrunk since its size was taken.
    if (static_cast<std::size_t>(in_->gcount()) != count) {
      throw std::logic_error(kConfigTruncatedMessage);
    }
  } else {
    std::memcpy(out, memory_.data(), count);
    memory_ = memory_.subspan(count);
  }
  remaining_ -= count;
}

std::uint64_t TArchiveReader::ReadLe(int size) {
  std::uint8_t bytes[8];
  ReadBytes(bytes, static_cast<std::size_t>(size));
  std::uint64_t value = 0;
  // Builds the value from the last byte backwards. For example, bytes 34 12 give 0x1234.
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

std::int32_t TArchiveReader::ReadInt32() {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadLe(4)));
}

double TArchiveReader::ReadDouble() {
  return std::bit_cast<double>(ReadLe(8));
}

std::string TArchiveReader::ReadString() {
  // The length prefix grows by escaping: FF means "longer form follows"; after a first FF the
  // 16-bit value FFFE instead marks UTF-16 text and the length starts over.
  bool wide = false;
  std::uint64_t length = ReadLe(1);
  if (length == kLongLength8) {
    length = ReadLe(2);
    if (length == kUnicodeMarker) {
      wide = true;
      length = ReadLe(1);
      if (length == kLongLength8) length = ReadLe(2);
    }
    if (length == kLongLength16) length = ReadLe(4);
  }
  // In the wide form each unit takes two bytes. The check that follows runs before the string is
  // allocated, so a huge claimed length is refused without allocating.
  const std::uint64_t byteCount = wide ? length * 2 : length;
  if (byteCount > remaining_) throw std::logic_error(kConfigStringTooLongMessage);
  std::string bytes(static_cast<std::size_t>(byteCount), '\0');
  ReadBytes(bytes.data(), bytes.size());
  // The single-byte form is decoded as Windows-1251.
  if (!wide) return Cp1251ToUtf8(bytes);
  std::u16string text(static_cast<std::size_t>(length), u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  }
  return Utf16ToUtf8(text);
}

}  // namespace riradevir
