#pragma once
// In-process receivers of the event log's records, beside its one destination: a view of
// the log inside the program. An observer sees every record that passes the level's filter,
// in the order each level writes them, as parts rather than a formatted line, also while the
// log has no destination; what the destination receives does not change.

#include <chrono>
#include <memory>
#include <string_view>

#include "eventlog/event_log.h"

namespace riradevir {

struct TLogRecordView {
  std::chrono::system_clock::time_point time;
  LogLevel level = LogLevel::Info;
  std::string_view tag;
  std::string_view position;
  std::string_view message;  // begins with "[board] " when `board` is not empty
  std::string_view board;    // see log_board.h
};

class TLogObserver {
 public:
  virtual ~TLogObserver() = default;
  // Called on the thread that writes the record, with that level's lock held: it must be
  // quick, and must neither log nor throw.
  virtual void OnLogRecord(const TLogRecordView& record) noexcept = 0;
};

// The observer sees every record written from now on, until it is removed. Adding and
// removing wait for records being written at that moment; an observer removed is no longer
// called once RemoveLogObserver returns.
void AddLogObserver(std::shared_ptr<TLogObserver> observer);
void RemoveLogObserver(const TLogObserver* observer);

}  // namespace riradevir
