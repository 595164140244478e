#pragma once
// How a board misbehaves and how slow it is, set per test.

#include <chrono>
#include <cstdint>
#include <optional>

namespace riradevir::sim {

struct TTiming {
  // From a packet to its reply being visible in the receive queue.
  std::chrono::microseconds transferDelay{0};
  // Added for each flash erase, half-page write and signature write.
  std::chrono::microseconds flashDelay{0};
  // A read with nothing on its way sleeps the whole read time-out, as on a real link,
  // instead of failing at once.
  bool waitOutReadTimeout = false;
};

struct TFaults {
  bool silent = false;  // takes packets, never answers
  // Changes every reply's length: -1 drops its last byte, +1 appends one stray byte.
  int replyLengthChange = 0;
  // The board drops off the bus after this many more reads and writes; the next one fails
  // with "Device io failed". Cleared once the board has left the bus.
  std::optional<std::uint32_t> vanishAfterTransfers{};
};

}  // namespace riradevir::sim
