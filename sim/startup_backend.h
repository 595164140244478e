#pragma once
// The USB backend the program starts with: the real boards through libusb, followed by one
// virtual board when RIRADEVIR_VIRTUAL_BOARD asks for it (see virtual_board_setting.h).

#include <memory>

#include "logic/usb_backend.h"

namespace riradevir::sim {

std::shared_ptr<TUsbBackend> MakeStartupUsbBackend();

}  // namespace riradevir::sim
