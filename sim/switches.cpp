#include "sim/switches.h"

namespace riradevir::sim {
namespace {

// Control by the external inputs needs the switch at EXT, control by the microcontroller
// needs it at MC.
std::uint8_t ControlSourceReply(std::uint8_t value, TSwitchPosition position) {
  if (value != 0) {
    return position == TSwitchPosition::kExt ? kSettingTaken : kSwitchRefused;
  }
  return position == TSwitchPosition::kMc ? kSettingTaken : kSwitchRefusedWantsMc;
}

}  // namespace

std::uint8_t SwitchReply(std::uint8_t command, std::uint8_t value, const TSwitches& switches) {
  switch (command) {
    case 0x50:
      return ControlSourceReply(value, switches.xs2);
    case 0x60:
      return ControlSourceReply(value, switches.xs3);
    case 0x80: {
      // The control signals come out only while the microcontroller drives both inputs.
      const bool bothMc =
          switches.xs2 == TSwitchPosition::kMc && switches.xs3 == TSwitchPosition::kMc;
      return value == 0 || bothMc ? kSettingTaken : kSwitchRefused;
    }
    default:
      return kSettingTaken;
  }
}

}  // namespace riradevir::sim
