/*
 * Keeps replies as chunks in the order they were pushed, each with the time it becomes readable.
 * Visible counts the readable bytes, Take drains them front first, and NextArrival reports when
 * the next hidden chunk is due.
 */
#include "sim/reply_queue.h"

#include <algorithm>

namespace riradevir::sim {

void TReplyQueue::Push(const TBytes& bytes, TTime visibleAt) {
  if (bytes.empty()) {
    return;
  }
  if (!chunks_.empty()) {
    // Clamping keeps the times non-decreasing, so Visible and NextArrival can stop at the first
    // hidden chunk.
    visibleAt = std::max(visibleAt, chunks_.back().visibleAt);
  }
  chunks_.push_back({{bytes.begin(), bytes.end()}, visibleAt});
}

std::uint32_t TReplyQueue::Visible(TTime now) const {
  std::uint32_t count = 0;
  for (const auto& chunk : chunks_) {
    if (chunk.visibleAt > now) {
      break;
    }
    count += static_cast<std::uint32_t>(chunk.bytes.size());
  }
  return count;
}

std::uint32_t TReplyQueue::Take(std::uint8_t* buffer, std::uint32_t wanted, TTime now) {
  std::uint32_t taken = 0;
  while (taken < wanted && !chunks_.empty() && chunks_.front().visibleAt <= now) {
    auto& bytes = chunks_.front().bytes;
    while (taken < wanted && !bytes.empty()) {
      buffer[taken++] = bytes.front();
      bytes.pop_front();
    }
    // A partly read chunk stays at the front with its remaining bytes for the next Take.
    if (bytes.empty()) {
      chunks_.pop_front();
    }
  }
  return taken;
}

std::optional<TReplyQueue::TTime> TReplyQueue::NextArrival(TTime now) const {
  for (const auto& chunk : chunks_) {
    if (chunk.visibleAt > now) {
      return chunk.visibleAt;
    }
  }
  return std::nullopt;
}

}  // namespace riradevir::sim
