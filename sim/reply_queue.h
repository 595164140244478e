#pragma once
// The host's receive queue of one board: replies in order, each visible from its own time.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

#include "sim/packet_result.h"

namespace riradevir::sim {

class TReplyQueue {
 public:
  using TTime = std::chrono::steady_clock::time_point;

  // A reply never overtakes an earlier one: it becomes visible no sooner than they do.
  void Push(const TBytes& bytes, TTime visibleAt);
  std::uint32_t Visible(TTime now) const;
  // Takes up to `wanted` visible bytes; returns how many.
  std::uint32_t Take(std::uint8_t* buffer, std::uint32_t wanted, TTime now);
  // When the next byte not yet visible arrives.
  std::optional<TTime> NextArrival(TTime now) const;
  void Clear() { chunks_.clear(); }

 private:
  struct TChunk {
    std::deque<std::uint8_t> bytes;
    TTime visibleAt;
  };
  std::deque<TChunk> chunks_;
};

}  // namespace riradevir::sim
