#include "eventlog/code_page.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace riradevir {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Bytes to skip past one character iconv refused: a whole well-formed sequence, so that it
// yields one '?', or a single stray byte.
std::size_t RefusedLength(const char* data, std::size_t available) {
  const auto lead = static_cast<unsigned char>(data[0]);
  std::size_t length = 1;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
  }
  if (length > available) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(data[i]))) return 1;
  }
  return length;
}

}  // namespace

TCp1251Encoder::TCp1251Encoder() : cd_(iconv_open("CP1251", "UTF-8")) {
  if (cd_ == kNoConverter) throw std::logic_error("iconv: no UTF-8 to CP1251 conversion");
}

TCp1251Encoder::~TCp1251Encoder() {
  iconv_close(cd_);
}

std::string TCp1251Encoder::Encode(std::string_view utf8) {
  // ASCII is the same in both: most of a record (time, process, position, packet dumps)
  // is copied as it is, and only the rest goes through iconv.
  std::size_t ascii = 0;
  while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80) ++ascii;
  if (ascii == utf8.size()) return std::string(utf8);

  iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state per record
  std::string out;
  // One Windows-1251 byte per character: never more bytes than the input.
  out.resize(utf8.size());
  std::copy(utf8.data(), utf8.data() + ascii, out.data());
  char* in = const_cast<char*>(utf8.data()) + ascii;
  std::size_t inLeft = utf8.size() - ascii;
  char* outPtr = out.data() + ascii;
  std::size_t outLeft = out.size() - ascii;
  while (inLeft > 0) {
    if (iconv(cd_, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) break;  // cannot happen with one byte out per character in
    // EILSEQ (no form or broken sequence) or EINVAL (sequence cut at the end)
    const std::size_t skip = errno == EINVAL ? inLeft : RefusedLength(in, inLeft);
    in += skip;
    inLeft -= skip;
    *outPtr++ = '?';
    --outLeft;
  }
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace riradevir
