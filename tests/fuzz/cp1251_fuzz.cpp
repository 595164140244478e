// fuzz-deps: logic eventlog
// Windows-1251 texts from configuration files: every byte becomes exactly one character of
// well-formed UTF-8, and the log's encoder gives the same bytes back (the one byte without a
// character comes back as '?').
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "eventlog/code_page.h"
#include "logic/text_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static riradevir::TCp1251Encoder encoder;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = riradevir::Cp1251ToUtf8(bytes);
  std::size_t characters = 0;
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  if (characters != size) std::abort();
  if (riradevir::Utf16ToUtf8(riradevir::Utf8ToUtf16(text)) != text) std::abort();
  std::string expected = bytes;
  for (char& c : expected) {
    if (c == '\x98') c = '?';
  }
  if (encoder.Encode(text) != expected) std::abort();
  return 0;
}
