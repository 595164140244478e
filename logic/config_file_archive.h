#pragma once
// The primitives of the configuration file: little-endian int32 and double, and strings in the
// archive form (a length prefix of one, three or seven bytes, optionally after the FF FE FF
// marker of UTF-16LE text).

#include <cstdint>
#include <istream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "logic/ui_text.h"

namespace riradevir {

inline constexpr char kConfigTruncatedMessage[] =
    UI_TEXT("ui", "Неожиданный конец файла конфигурации.");
inline constexpr char kConfigStringTooLongMessage[] =
    UI_TEXT("ui", "Файл конфигурации поврежден: длина строки больше оставшейся части файла.");

class TArchiveWriter {
 public:
  void WriteInt32(std::int32_t value);
  void WriteDouble(double value);
  // Always the UTF-16LE form with the shortest length prefix; the length counts UTF-16 units.
  void WriteString(std::string_view utf8);

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  void WriteLe(std::uint64_t value, int size);

  std::vector<std::uint8_t> bytes_;
};

// Reads the primitives back, refusing with kConfigTruncatedMessage when the data ends and with
// kConfigStringTooLongMessage when a string claims more bytes than remain, before allocating.
class TArchiveReader {
 public:
  // `size` is the number of bytes the stream holds from its current position.
  TArchiveReader(std::istream& in, std::uint64_t size);
  // The bytes must outlive the reader.
  explicit TArchiveReader(std::span<const std::uint8_t> bytes);
  explicit TArchiveReader(std::vector<std::uint8_t>&&) = delete;

  std::int32_t ReadInt32();
  double ReadDouble();
  // UTF-8; the single-byte form is read as Windows-1251.
  std::string ReadString();

  std::uint64_t Remaining() const { return remaining_; }

 private:
  void ReadBytes(void* out, std::size_t count);
  std::uint64_t ReadLe(int size);

  std::istream* in_ = nullptr;
  std::span<const std::uint8_t> memory_;
  std::uint64_t remaining_ = 0;
};

}  // namespace riradevir
