/*
 * Reads and writes the number texts of grid rows without the process locale. Each reader skips
 * leading blanks, takes the number at the start of the text and ignores the rest. It returns
 * nothing rather than a partial or out-of-range value. FormatDoubleText checks its format with
 * IsDoubleFormat before handing it to asprintf.
 */
#include "gui/propertygrid/grid_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace riradevir {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The UTF-8 text from its first non-blank character.
std::string TrimmedFront(const QString& text) {
  // Blanks are skipped byte by byte on the UTF-8 form, so only ASCII white space counts.
  std::string bytes = text.toStdString();
  std::size_t start = 0;
  while (start < bytes.size() && IsBlank(bytes[start])) ++start;
  return bytes.substr(start);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool IsDoubleFormat(const QString& format) {
  const std::string f = format.toStdString();
  int conversions = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') continue;
    // Steps past the '%'. A second '%' is a literal and counts no conversion, so "100%%" alone has
    // zero conversions and is refused.
    ++i;
    if (i < f.size() && f[i] == '%') continue;
    while (i < f.size() && std::string_view("-+ #0").find(f[i]) != std::string_view::npos) ++i;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9') ++i;
    if (i < f.size() && f[i] == '.') {
      ++i;
      while (i < f.size() && f[i] >= '0' && f[i] <= '9') ++i;
    }
    // Any other conversion letter, such as d or s, or a '%' at the very end rejects the whole
    // format.
    if (i >= f.size() || std::string_view("eEfFgGaA").find(f[i]) == std::string_view::npos) {
      return false;
    }
    ++conversions;
  }
  // Exactly one is allowed: "%.3f mm" passes, but "%f/%f" does not, since asprintf receives only
  // one double.
  return conversions == 1;
}

QString FormatDoubleText(const QString& format, double value) {
  // QString::asprintf always formats in the C locale.
  const QByteArray f = (IsDoubleFormat(format) ? format : QStringLiteral("%g")).toUtf8();
  return QString::asprintf(f.constData(), value);
}

std::optional<double> LeadingDouble(const QString& text) {
  std::string s = TrimmedFront(text);
  std::size_t start = 0;
  // std::from_chars accepts no leading '+', so it is stepped over here; the check below keeps
  // "+-5" from reading as -5.
  if (!s.empty() && s[0] == '+') {
    start = 1;
    if (s.size() > 1 && s[1] == '-') return std::nullopt;
  }
  double value = 0;
  const auto [end, error] =
      std::from_chars(s.data() + start, s.data() + s.size(), value, std::chars_format::general);
  if (error != std::errc() || end == s.data() + start || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::int32_t> LeadingInt32(const QString& text) {
  std::string s = TrimmedFront(text);
  std::size_t start = 0;
  if (!s.empty() && s[0] == '+') {
    start = 1;
    if (s.size() > 1 && s[1] == '-') return std::nullopt;
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(s.data() + start, s.data() + s.size(), value);
  // A number beyond 32 bits makes from_chars report result_out_of_range, so "3000000000" gives
  // nothing.
  if (error != std::errc() || end == s.data() + start) return std::nullopt;
  return value;
}

std::optional<std::uint32_t> LeadingHex32(const QString& text) {
  const std::string s = TrimmedFront(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // "0x" counts as a prefix only when a digit follows; "0xg" reads the 0.
  if (i + 2 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') &&
      HexDigit(s[i + 2]) >= 0) {
    i += 2;
  }
  std::uint64_t value = 0;
  std::size_t digits = 0;
  for (; i < s.size() && HexDigit(s[i]) >= 0; ++i, ++digits) {
    value = value * 16 + static_cast<std::uint64_t>(HexDigit(s[i]));
    // Checked after every digit, so the 64-bit sum can never overflow: "1FFFFFFFF" stops at its
    // ninth digit.
    if (value > 0xFFFFFFFFULL) return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  const auto result = static_cast<std::uint32_t>(value);
  // Negation wraps modulo 2^32: "-1" gives 0xFFFFFFFF and "-0x10" gives 0xFFFFFFF0.
  return negative ? static_cast<std::uint32_t>(0U - result) : result;
}

}  // namespace riradevir
