#pragma once
// The text of RIRADEVIR_VIRTUAL_BOARD: whether the program lists a virtual board, and
// which. Comma-separated words, case ignored: a device code "0x81".."0x84" (or "81".."84"),
// "boot" (its flash holds no valid signature, so it comes up in its bootloader),
// "noclock" (the chip's clock is missing), "replug=N" (N whole seconds after each opening the
// board leaves the bus, and comes back N seconds later), "boards=N" (N boards alike, 1 to 16,
// each with a serial number of its own: VB000001, VB000002, ...); any other word, such as "1",
// just asks for the board. Empty, "0", "off" and "no" ask for none.

#include <optional>
#include <string>
#include <string_view>

#include "sim/virtual_board.h"

namespace riradevir::sim {

constexpr const char* kVirtualBoardVariable = "RIRADEVIR_VIRTUAL_BOARD";

constexpr unsigned kMaxVirtualBoards = 16;

std::optional<TBoardConfig> ParseVirtualBoardSetting(std::string_view text);
// How many boards the text asks for: its "boards=N", else 1 (0 when it asks for none).
unsigned VirtualBoardCount(std::string_view text);
// The serial number of the index-th board (from 0) of a text that asks for several.
std::string VirtualBoardSerial(unsigned index);

}  // namespace riradevir::sim
