#pragma once
// The USB backend the program starts with: the real boards through libusb, followed by one
// virtual board when RIRADEVIR_VIRTUAL_BOARD asks for it (see virtual_board_setting.h).

#include <memory>
#include <string_view>

#include "logic/usb_backend.h"

namespace riradevir::sim {

std::shared_ptr<TUsbBackend> MakeStartupUsbBackend();
// Only the virtual board that `words` asks for (as RIRADEVIR_VIRTUAL_BOARD takes them); the real
// boards when they ask for none.
std::shared_ptr<TUsbBackend> MakeVirtualUsbBackend(std::string_view words);

// One freshly powered virtual board that keeps no record of its traffic, with its slide switches
// XS2 (the synthesizer's control) and XS3 (the modulation's) on the external inputs or on the
// microcontroller: the board a register write sequence is worked out on.
std::shared_ptr<TUsbBackend> MakeFreshBoardBackend(bool xs2External, bool xs3External);

}  // namespace riradevir::sim
