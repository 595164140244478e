/*
 * Turns a comma-separated list of hexadecimal product ids, taken from an environment variable,
 * into 16-bit values and appends them after the built-in board id. Parsing tolerates blanks and an
 * optional 0x prefix, and drops bad or repeated entries silently.
 */
#include "logic/usb_product_ids.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace riradevir {

namespace {

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

std::optional<std::uint16_t> ParseId(std::string_view entry) {
  entry = Trim(entry);
  // The prefix is removed only when a digit could follow, so a bare "0x" stays and is rejected at
  // 'x'.
  if (entry.size() > 2 && entry[0] == '0' && (entry[1] == 'x' || entry[1] == 'X')) {
    entry.remove_prefix(2);
  }
  if (entry.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : entry) {
    const auto digit = HexDigit(c);
    if (!digit) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(*digit);
    // Checked after every digit: "10000" fails at its fifth digit, and a long input can never
    // overflow the 32-bit accumulator.
    if (value > 0xFFFF) return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

std::vector<std::uint16_t> ParseUsbProductIds(std::string_view list) {
  std::vector<std::uint16_t> ids;
  while (true) {
    // Example: " 0xEA61, ea60,,zz,EA61" yields EA61 and EA60; the empty entry and "zz" fail to
    // parse, and the second EA61 is a repeat.
    const auto comma = list.find(',');
    const auto id = ParseId(list.substr(0, comma));
    if (id && std::find(ids.begin(), ids.end(), *id) == ids.end()) ids.push_back(*id);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return ids;
}

std::vector<std::uint16_t> AcceptedUsbProductIds() {
  std::vector<std::uint16_t> ids{kBoardProductId};
  // When the variable is unset only kBoardProductId is returned; listed ids equal to it are not
  // added twice.
  if (const char* extra = std::getenv(kUsbProductIdsVariable)) {
    for (std::uint16_t id : ParseUsbProductIds(extra)) {
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
  }
  return ids;
}

}  // namespace riradevir
