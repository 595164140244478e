/*
 * Keeps the newest records in a fixed ring of shared entries numbered from 1. Push overwrites the
 * oldest slot, and Since hands out the shared pointers, so an entry a reader holds outlives its
 * eviction.
 */
#include "eventlog/log_ring.h"

#include <algorithm>
#include <utility>

namespace riradevir {

// A capacity of 0 becomes 1, so the modulo in Push and Since never divides by zero.
TLogRing::TLogRing(std::size_t capacity) : slots_(std::max<std::size_t>(capacity, 1)) {}

void TLogRing::OnLogRecord(const TLogRecordView& record) noexcept {
  try {
    Push(record);
  } catch (...) {
    // A record the view cannot keep must not fail the statement that logged it.
  }
}

void TLogRing::Push(const TLogRecordView& record) {
  auto entry = std::make_shared<TLogEntry>();
  entry->time = record.time;
  entry->level = record.level;
  entry->position = record.position;
  entry->message = record.message;
  // Holds the replaced entry until the function returns, after the lock is released.
  TLogEntryPtr evicted;
  {
    std::lock_guard lock(mutex_);
    entry->sequence = ++last_;
    // Example: with capacity 3, record 4 goes to slot (4 - 1) % 3 = 0, replacing record 1.
    evicted = std::exchange(slots_[(entry->sequence - 1) % slots_.size()], std::move(entry));
  }
  // The oldest record is freed here, outside the lock.
}

TLogRing::TNews TLogRing::Since(std::uint64_t sequence) const {
  TNews news;
  std::lock_guard lock(mutex_);
  // Example: capacity 3, last_ 5, sequence 1: held 3, oldest 3, first 3, so dropped is 1 (record
  // 2) and entries are 3, 4, 5.
  const std::uint64_t held = std::min<std::uint64_t>(last_, slots_.size());
  const std::uint64_t oldest = last_ - held + 1;
  const std::uint64_t first = std::max(sequence + 1, oldest);
  // A sequence at or past last_ gives empty news with nothing dropped.
  if (first > last_) return news;
  news.dropped = first - (sequence + 1);
  news.entries.reserve(last_ - first + 1);
  for (std::uint64_t n = first; n <= last_; ++n) {
    news.entries.push_back(slots_[(n - 1) % slots_.size()]);
  }
  return news;
}

std::uint64_t TLogRing::LastSequence() const {
  std::lock_guard lock(mutex_);
  return last_;
}

std::size_t TLogRing::Size() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::min<std::uint64_t>(last_, slots_.size()));
}

}  // namespace riradevir
