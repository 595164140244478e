#pragma once
// The bootloader's side of the link: the reply wait shared by every bootloader packet.

#include <chrono>
#include <cstdint>

#include "logic/usb_backend.h"

namespace riradevir {

constexpr std::chrono::milliseconds kBootloaderReplyWait{100};

// Polls the receive queue until `count` bytes wait or kBootloaderReplyWait has passed.
// A failed queue call is logged and sets `failed`, but the wait goes on. Returns whether
// the bytes arrived.
bool WaitForReply(UsbHandle handle, std::uint32_t count, bool& failed);

}  // namespace riradevir
