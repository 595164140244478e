#pragma once
// The last records of the event log, kept for a view inside the program. Writers push from
// any thread; a reader (the interface's timer) asks for what came after the last record it
// has. Pushing costs one allocation outside the lock and a pointer swap inside it, so a
// board transfer that logs never waits long for a reader.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "eventlog/log_observer.h"

namespace riradevir {

struct TLogEntry {
  std::uint64_t sequence = 0;  // 1, 2, 3 ... in the order the ring received the records
  std::chrono::system_clock::time_point time;
  LogLevel level = LogLevel::Info;
  std::string position;
  std::string message;
};

using TLogEntryPtr = std::shared_ptr<const TLogEntry>;

class TLogRing : public TLogObserver {
 public:
  static constexpr std::size_t kDefaultCapacity = 10000;

  explicit TLogRing(std::size_t capacity = kDefaultCapacity);

  // Keeps the record; the oldest one goes when the ring is full. A record that cannot be
  // stored (no memory) is dropped.
  void OnLogRecord(const TLogRecordView& record) noexcept override;
  void Push(const TLogRecordView& record);

  struct TNews {
    std::vector<TLogEntryPtr> entries;  // oldest first
    std::uint64_t dropped = 0;          // records after `sequence` the ring no longer holds
  };
  // What the ring holds after the record numbered `sequence` (0: everything it holds).
  TNews Since(std::uint64_t sequence) const;

  std::uint64_t LastSequence() const;
  std::size_t Size() const;
  std::size_t Capacity() const { return slots_.size(); }

 private:
  mutable std::mutex mutex_;
  std::vector<TLogEntryPtr> slots_;  // record n sits in slot (n - 1) % capacity
  std::uint64_t last_ = 0;
};

}  // namespace riradevir
