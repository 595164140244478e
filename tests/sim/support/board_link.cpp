/*
 * Opens one virtual board through its own in-process backend and turns byte packets and register
 * accesses into backend calls. Every failed backend status is reported as a non-fatal expectation,
 * so the test carries on.
 */
#include "board_link.h"

#include <gtest/gtest.h>

namespace riradevir::sim::testing {

// backend_ is declared before board_, so it exists when AddBoard runs. The board is device 0
// because it is the backend's only board.
TBoardLink::TBoardLink(const TBoardConfig& config) : board_(backend_.AddBoard(config)) {
  EXPECT_EQ(backend_.Open(0, handle_), kUsbSuccess);
}

void TBoardLink::Reopen() {
  backend_.Close(handle_);
  EXPECT_EQ(backend_.Open(0, handle_), kUsbSuccess);
}

void TBoardLink::Send(const TBytes& packet) {
  std::uint32_t sent = 0;
  EXPECT_EQ(backend_.Write(handle_, packet.data(), static_cast<std::uint32_t>(packet.size()), sent),
            kUsbSuccess);
}

TBytes TBoardLink::Receive() {
  std::uint32_t waiting = 0;
  std::uint8_t queueStatus = 0;
  EXPECT_EQ(backend_.QueueStatus(handle_, waiting, queueStatus), kUsbSuccess);
  // Reads exactly what the queue reports and trims the result to what arrived. If nothing is
  // waiting, the result is empty.
  TBytes bytes(waiting);
  if (waiting > 0) {
    std::uint32_t got = 0;
    EXPECT_EQ(backend_.Read(handle_, bytes.data(), waiting, got), kUsbSuccess);
    bytes.resize(got);
  }
  return bytes;
}

TBytes TBoardLink::Exchange(const TBytes& packet) {
  Send(packet);
  return Receive();
}

void TBoardLink::WriteRegister(std::uint16_t address, std::uint16_t value) {
  Send({0x20, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address),
        static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
}

std::uint16_t TBoardLink::ReadRegister(std::uint16_t address) {
  const TBytes reply =
      Exchange({0x10, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)});
  EXPECT_EQ(reply.size(), 2u);
  // A reply of any other length returns 0 after the failed expectation.
  return reply.size() == 2 ? static_cast<std::uint16_t>(reply[0] << 8 | reply[1]) : 0;
}

}  // namespace riradevir::sim::testing
