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

}  // namespace riradevir::sim
