#include "logic/text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

#include "units/utf8.h"

namespace riradevir {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// A broken sequence becomes U+FFFD and consumes only its lead byte, so that the next
// character is still found.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  if (const auto c = dim_parsing::DecodeUtf8Char(text, i)) return *c;
  ++i;
  return kReplacement;
}

using dim_parsing::AppendUtf8;

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t c = NextCodePoint(utf8, i);
    if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 3);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t unit = utf16[i];
    if (IsHighSurrogate(unit) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
      AppendUtf8(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
  const iconv_t cd = iconv_open("UTF-8", "CP1251");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    throw std::logic_error("iconv: no CP1251 to UTF-8 conversion");
  }
  std::string out;
  // At most three UTF-8 bytes per Windows-1251 byte (U+FFFD and U+2116 take three).
  out.resize(cp1251.size() * 3);
  char* in = const_cast<char*>(cp1251.data());
  std::size_t inLeft = cp1251.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) break;  // cannot happen with three bytes out per byte in
    // EILSEQ: the byte without a character
    ++in;
    --inLeft;
    for (const char byte : {'\xEF', '\xBF', '\xBD'}) *outPtr++ = byte;
    outLeft -= 3;
  }
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace riradevir
