/*
 * Converts between register bytes and their spaced hex text. normalize puts typed text into the
 * canonical form, and str2bytes parses that form and checks the result by printing the bytes back.
 * The word functions wrap both for two-byte register values, most significant byte first.
 */
#include "logic/hex_view_policy.h"

#include <stdexcept>

namespace riradevir {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// Only upper-case digits count, because normalize upper-cases the text before parsing; -1 marks
// any other character.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char ToUpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string THexViewPolicy::bytes2str(const TBytes& bytes) {
  std::string text;
  text.reserve(bytes.size() * 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) text += ' ';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

std::string THexViewPolicy::normalize(std::string_view text, std::size_t n) {
  std::string digits;
  digits.reserve(text.size());
  for (const char c : text) {
    if (c != ' ') digits += ToUpperAscii(c);
  }
  // Pads with leading zeros to exactly 2n digits: "1a2" with n = 2 becomes "1A2", then "01A2", and
  // finally "01 A2".
  const std::size_t wanted = 2 * n;
  if (digits.size() > wanted) throw std::logic_error(kHexTooLongMessage);
  digits.insert(0, wanted - digits.size(), '0');
  std::string pairs;
  pairs.reserve(n * 3);
  for (std::size_t i = 0; i < wanted; i += 2) {
    if (i != 0) pairs += ' ';
    pairs.append(digits, i, 2);
  }
  return pairs;
}

THexViewPolicy::TBytes THexViewPolicy::str2bytes(std::string_view text, std::size_t n) {
  const std::string norm = normalize(text, n);
  // Each pair must be two hexadecimal digits: the text the bytes print back as must be the
  // normalised text itself, so signs, prefixes and stray characters are all refused.
  TBytes bytes;
  bytes.reserve(n);
  // Steps three characters at a time, over a pair and its space, and stops at the first non-digit,
  // which the round-trip comparison below then refuses.
  for (std::size_t i = 0; i + 1 < norm.size(); i += 3) {
    const int high = DigitValue(norm[i]);
    const int low = DigitValue(norm[i + 1]);
    if (high < 0 || low < 0) break;
    bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
  }
  // Any text cut short by a non-digit prints back shorter than norm, so the comparison fails and
  // throws.
  if (bytes2str(bytes) != norm) throw std::logic_error(kHexConversionMessage);
  return bytes;
}

std::uint16_t THexViewPolicy::str2word(std::string_view text) {
  const TBytes bytes = str2bytes(text, 2);
  if (bytes.size() != 2) throw std::logic_error(kHexRegisterSizeMessage);
  // The first byte is the high one, so "01 A2" gives 0x01A2.
  return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

std::string THexViewPolicy::word2str(std::uint16_t value) {
  return bytes2str({static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value & 0xFF)});
}

}  // namespace riradevir
