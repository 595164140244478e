#pragma once
// Character classes of program messages and the fault that names its byte, shared by the
// message reader, the number reader and the message splitter.

#include <cstddef>
#include <string>
#include <string_view>

#include "server/scpi_parser.h"

namespace riradevir::scpi::detail {

// Only space and tab separate: other control bytes are faults, not white space.
inline bool IsSpace(char c) {
  return c == ' ' || c == '\t';
}
inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
inline bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
inline bool IsWordChar(char c) {
  return IsLetter(c) || IsDigit(c) || c == '_';
}
inline char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Bytes no element may hold outside strings and blocks: control bytes, DEL, and everything
// above ASCII.
inline bool IsInvalidByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u < 0x20 && c != '\t') || u >= 0x7F;
}

// Whether an element that stops at text[i] is followed by what may follow any element.
inline bool EndsElement(std::string_view text, std::size_t i) {
  return i >= text.size() || IsSpace(text[i]) || text[i] == ',' || text[i] == ';';
}

// The byte is 1-based in the detail, as a person counts along the line.
[[noreturn]] inline void Fault(int code, std::size_t pos) {
  throw TScpiError(code, "at byte " + std::to_string(pos + 1));
}

// An element ended at text[i]: anything glued to it is a fault of that element's kind, but a
// byte that belongs nowhere is reported as such.
inline void ExpectElementEnd(std::string_view text, std::size_t i, int code) {
  if (EndsElement(text, i)) return;
  Fault(IsInvalidByte(text[i]) ? kInvalidCharacter : code, i);
}

}  // namespace riradevir::scpi::detail
