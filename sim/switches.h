#pragma once
// The two slide switches on the board and the rule by which they refuse a setting.

#include <cstdint>

namespace riradevir::sim {

enum class TSwitch { kXS2, kXS3 };
enum class TSwitchPosition { kMc, kExt };

struct TSwitches {
  TSwitchPosition xs2 = TSwitchPosition::kMc;
  TSwitchPosition xs3 = TSwitchPosition::kMc;

  TSwitchPosition& operator[](TSwitch which) { return which == TSwitch::kXS2 ? xs2 : xs3; }
  TSwitchPosition operator[](TSwitch which) const { return which == TSwitch::kXS2 ? xs2 : xs3; }
};

// Replies of the settings set commands.
constexpr std::uint8_t kSettingTaken = 0;
// A switch is in the wrong place: for the control sources it is at MC while EXT is needed,
// for the control signals either switch is at EXT.
constexpr std::uint8_t kSwitchRefused = 2;
// A control source switch is at EXT while MC is needed.
constexpr std::uint8_t kSwitchRefusedWantsMc = 3;

// The reply to a set command (0x50, 0x60 or 0x80) with `value`: kSettingTaken when the
// switches allow it. Any non-zero value asks for the external choice.
std::uint8_t SwitchReply(std::uint8_t command, std::uint8_t value, const TSwitches& switches);

}  // namespace riradevir::sim
