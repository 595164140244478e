#pragma once
// The board's own settings, as the board wrapper keeps them and the options pane edits them.

#include <array>
#include <cstdint>

namespace riradevir {

struct TBoardSettings {
  double clockFreq = 100.0;                      // synthesizer clock, MHz
  std::int32_t ddsControl = 0;                   // 0 microcontroller, 1 external inputs
  std::int32_t modulationControl = 0;            // 0 microcontroller, 1 external inputs
  std::int32_t transferMethod = 0;               // 0 parallel, 1 SPI
  std::int32_t controlSignals = 0;               // 0 off, 1 external outputs
  std::array<std::int32_t, 2> dacEnabled{0, 0};  // per channel, 0 or 1

  bool operator==(const TBoardSettings&) const = default;
};

// Replies of the set commands that report a slide switch in the wrong position.
enum BoardStatus : std::uint8_t {
  kBoardStatusSwitchToExt = 2,
  kBoardStatusSwitchToMc = 3,
};

}  // namespace riradevir
