/*
 * Decodes and encodes UTF-8 one character at a time. The decoder takes the sequence length from
 * the lead byte and gathers six bits from each continuation byte. It rejects the result unless it
 * is the shortest form of a non-surrogate code point. The whole-text functions loop over these
 * single-character steps.
 */
#include "units/utf8.h"

namespace dim_parsing {
namespace {

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

}  // namespace

std::optional<char32_t> DecodeUtf8Char(std::string_view text, std::size_t& at) {
  if (at >= text.size()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  char32_t c = 0;
  char32_t smallest = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    c = lead & 0x1F;
    smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    c = lead & 0x0F;
    smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    c = lead & 0x07;
    smallest = 0x10000;
  } else {
    // Continuation bytes 0x80..0xBF and bytes from 0xF8 up cannot start a character.
    return std::nullopt;
  }
  // Checked before reading, so a sequence cut off at the end of the text fails instead of reading
  // past it.
  if (length > text.size() - at) return std::nullopt;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if (!IsContinuation(next)) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  // The smallest bound rejects overlong forms: C0 80 decodes to 0, which is below 0x80, so it
  // fails.
  if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  at += length;
  return c;
}

std::optional<std::u32string> DecodeUtf8(std::string_view text) {
  std::u32string out;
  // Each character takes at least one byte, so the byte count bounds the character count.
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const auto c = DecodeUtf8Char(text, at);
    if (!c) return std::nullopt;
    out.push_back(*c);
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t c : text) AppendUtf8(out, c);
  return out;
}

}  // namespace dim_parsing
