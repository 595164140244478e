#include "sim/virtual_board_setting.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace riradevir::sim {
namespace {

std::string Lowered(std::string_view word) {
  std::string text;
  for (const char c : word) {
    if (!std::isspace(static_cast<unsigned char>(c))) {
      text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return text;
}

void Apply(const std::string& word, TBoardConfig& config) {
  const std::string_view code = word.starts_with("0x") ? std::string_view(word).substr(2) : word;
  if (code.size() == 2 && code[0] == '8' && code[1] >= '1' && code[1] <= '4') {
    config.deviceCode = static_cast<std::uint8_t>(0x80 + (code[1] - '0'));
  } else if (word == "boot") {
    config.signatureValid = false;
  } else if (word == "noclock") {
    config.clockPresent = false;
  } else if (word.starts_with("replug=")) {
    // Whole seconds; anything else leaves the board where it is.
    const std::string seconds = word.substr(7);
    if (!seconds.empty() && seconds.size() <= 4 && std::ranges::all_of(seconds, [](char c) {
          return std::isdigit(static_cast<unsigned char>(c));
        })) {
      config.replugPeriod = std::chrono::seconds(std::stoi(seconds));
    }
  }
}

}  // namespace

std::optional<TBoardConfig> ParseVirtualBoardSetting(std::string_view text) {
  const std::string whole = Lowered(text);
  if (whole.empty() || whole == "0" || whole == "off" || whole == "no") {
    return std::nullopt;
  }
  TBoardConfig config;
  config.clockFollowsRealTime = true;
  config.recordTransfers = false;
  std::size_t start = 0;
  while (start <= whole.size()) {
    const std::size_t comma = std::min(whole.find(',', start), whole.size());
    Apply(whole.substr(start, comma - start), config);
    start = comma + 1;
  }
  return config;
}

}  // namespace riradevir::sim
