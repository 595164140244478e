#pragma once
// The text of RIRADEVIR_VIRTUAL_BOARD: whether the program lists a virtual board, and
// which. Comma-separated words, case ignored: a device code "0x81".."0x84" (or "81".."84"),
// "boot" (its flash holds no valid signature, so it comes up in its bootloader),
// "noclock" (the chip's clock is missing), "replug=N" (N whole seconds after each opening the
// board leaves the bus, and comes back N seconds later); any other word, such as "1", just asks for
// the board. Empty, "0", "off" and "no" ask for none.

#include <optional>
#include <string_view>

#include "sim/virtual_board.h"

namespace riradevir::sim {

constexpr const char* kVirtualBoardVariable = "RIRADEVIR_VIRTUAL_BOARD";

std::optional<TBoardConfig> ParseVirtualBoardSetting(std::string_view text);

}  // namespace riradevir::sim
