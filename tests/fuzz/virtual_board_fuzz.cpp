// fuzz-deps: sim logic
// Whatever a host sends, the virtual board's firmware and bootloader drop it or answer it,
// and never fail. Input: one byte choosing the board (bit 0: in its bootloader, bits 1-2:
// device code), then packets, each a length byte and its bytes (length 0xFF stands for a
// half-page write of 258 bytes); the byte after each packet moves the board's clock.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "sim/virtual_backend.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace riradevir;
  using namespace riradevir::sim;
  if (size == 0) {
    return 0;
  }
  TVirtualUsbBackend backend;
  TBoardConfig config;
  config.deviceCode = static_cast<std::uint8_t>(0x81 + ((data[0] >> 1) & 3));
  config.signatureValid = (data[0] & 1) == 0;
  auto board = backend.AddBoard(config);
  UsbHandle handle = kInvalidUsbHandle;
  if (backend.Open(0, handle) != kUsbSuccess) {
    __builtin_trap();
  }
  std::size_t at = 1;
  while (at < size) {
    std::size_t length = data[at++];
    length = std::min(length == 0xFF ? std::size_t{258} : length, size - at);
    std::uint32_t count = 0;
    std::uint8_t queueStatus = 0;
    std::uint8_t reply[16];
    backend.Write(handle, data + at, static_cast<std::uint32_t>(length), count);
    at += length;
    backend.QueueStatus(handle, count, queueStatus);
    backend.Read(handle, reply, sizeof reply, count);
    if (at < size) {
      board->AdvanceTime(std::chrono::microseconds(data[at++] * 997));
      board->ActiveProfile(data[at - 1] & 1);
    }
  }
  return 0;
}
