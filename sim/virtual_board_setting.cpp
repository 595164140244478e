/*
 * Reads the virtual board setting: lowercased, whitespace removed, and split at commas. Each word
 * can set the device code, boot into the bootloader, remove the clock, set a replug period or set
 * a board count. Unknown words are ignored, and "", "0", "off" and "no" ask for no board.
 */
#include "sim/virtual_board_setting.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace riradevir::sim {
namespace {

// Whole numbers of at most `digits` digits; anything else is nullopt.
std::optional<unsigned> WholeNumber(std::string_view text, std::size_t digits) {
  // The digit limit keeps stoul within range; four digits allow at most 9999.
  if (text.empty() || text.size() > digits || !std::ranges::all_of(text, [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
      }))
    return std::nullopt;
  return static_cast<unsigned>(std::stoul(std::string(text)));
}

std::string Lowered(std::string_view word) {
  std::string text;
  for (const char c : word) {
    // Whitespace is dropped everywhere, even inside words, so " 8 2, Boot" becomes "82,boot".
    if (!std::isspace(static_cast<unsigned char>(c))) {
      text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return text;
}

void Apply(const std::string& word, TBoardConfig& config) {
  // The 0x prefix is optional: "82" and "0x82" both give device code 0x82.
  const std::string_view code = word.starts_with("0x") ? std::string_view(word).substr(2) : word;
  if (code.size() == 2 && code[0] == '8' && code[1] >= '1' && code[1] <= '4') {
    config.deviceCode = static_cast<std::uint8_t>(0x80 + (code[1] - '0'));
  } else if (word == "boot") {
    config.signatureValid = false;
  } else if (word == "noclock") {
    config.clockPresent = false;
  } else if (word.starts_with("replug=")) {
    // Whole seconds; anything else leaves the board where it is.
    if (const auto seconds = WholeNumber(std::string_view(word).substr(7), 4))
      config.replugPeriod = std::chrono::seconds(*seconds);
  }
}

bool AsksForNone(const std::string& whole) {
  return whole.empty() || whole == "0" || whole == "off" || whole == "no";
}

template <typename Visit>
void ForEachWord(const std::string& whole, Visit&& visit) {
  std::size_t start = 0;
  // Using <= visits the empty word after a trailing comma. A string with no comma is visited once
  // as a whole.
  while (start <= whole.size()) {
    const std::size_t comma = std::min(whole.find(',', start), whole.size());
    visit(whole.substr(start, comma - start));
    start = comma + 1;
  }
}

}  // namespace

unsigned VirtualBoardCount(std::string_view text) {
  const std::string whole = Lowered(text);
  if (AsksForNone(whole)) return 0;
  unsigned count = 1;
  ForEachWord(whole, [&](const std::string& word) {
    // Apply ignores boards= words, so they only set the count here; the last valid one wins.
    if (!word.starts_with("boards=")) return;
    // Out of range or not a number: the one board, as an unknown word asks for.
    if (const auto n = WholeNumber(std::string_view(word).substr(7), 2);
        n && *n >= 1 && *n <= kMaxVirtualBoards)
      count = *n;
  });
  return count;
}

std::string VirtualBoardSerial(unsigned index) {
  std::string digits = std::to_string(index + 1);
  // The index is one-based in the serial and padded to six digits, so index 11 gives "VB000012";
  // longer numbers get no padding.
  return "VB" + std::string(6 - std::min<std::size_t>(digits.size(), 6), '0') + digits;
}

std::optional<TBoardConfig> ParseVirtualBoardSetting(std::string_view text) {
  const std::string whole = Lowered(text);
  if (AsksForNone(whole)) {
    return std::nullopt;
  }
  TBoardConfig config;
  // A board the program lists follows real time and keeps no record, unlike the TBoardConfig
  // defaults that tests use.
  config.clockFollowsRealTime = true;
  config.recordTransfers = false;
  ForEachWord(whole, [&](const std::string& word) { Apply(word, config); });
  return config;
}

}  // namespace riradevir::sim
