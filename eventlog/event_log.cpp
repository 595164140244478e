// The process-wide loggers: one filter and one lock per level, one shared destination.
#include "eventlog/event_log.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "eventlog/line_format.h"
#include "eventlog/log_board.h"
#include "eventlog/log_observer.h"
#include "eventlog/log_sink.h"

namespace riradevir {
namespace {

// LogLevel's values 0 to 3 are used directly as indexes into the per-level arrays.
constexpr std::size_t kLevelCount = 4;

// What a level lets through, readable without its lock: asking costs the threads of several
// boards no shared lock while a level is wholly off or wholly on.
enum TGate : int { kGateClosed, kGateOpen, kGateByTag };

// The mutex guards this level's filter and every read of the shared state made while writing at
// this level.
struct TLevelLogger {
  std::mutex mutex;
  TTagFilter filter;
  // Starts closed, so no record passes before Install or AddLogObserver sets the gates.
  std::atomic<int> gate{kGateClosed};
};

// Changed only with every level's lock held, so one level's lock is enough to read it.
struct TLogState {
  std::array<TLevelLogger, kLevelCount> levels;
  std::shared_ptr<TLogSink> sink;  // none before InitEventLog: records reach only observers
  // Views inside the program; they outlive set-ups and resets, their owners remove them.
  std::vector<std::shared_ptr<TLogObserver>> observers;
  std::string name;
  // name and withTime are passed to FormatLogLine for every line. syslogPort and fileLimit are
  // read only by MakeSink, at the next InitEventLog.
  bool withTime = true;
  std::string syslogPort = "514";
  std::uintmax_t fileLimit = kLogFileSizeLimit;
};

// Never destroyed: objects torn down at exit may still log.
TLogState& State() {
  // Allocated on the heap and never deleted, so it is still valid during static destruction.
  static TLogState* state = new TLogState;
  return *state;
}

TLevelLogger* LoggerOf(LogLevel level) {
  const auto index = static_cast<std::size_t>(level);
  // A level outside 0 to 3 gives nullptr, and callers then drop the record.
  return index < kLevelCount ? &State().levels[index] : nullptr;
}

std::shared_ptr<TLogSink> MakeSink(const TLogSetup& setup, const TLogState& state) {
  if (setup.dest == "syslog")
    return MakeSyslogSink(setup.addr, state.syslogPort, 128 + 8 * setup.facility);
  if (setup.dest == "cout") return MakeConsoleSink();
  if (setup.dest == "no") {
    // A diagnostic: standard output carries only what a program was asked for.
    std::cerr << "Working without logging" << std::endl;
    return MakeDiscardSink();
  }
  const std::string filePrefix = "file://";
  if (setup.dest.find(filePrefix) != std::string::npos) {
    return MakeFileSink(setup.dest.substr(filePrefix.size()), state.fileLimit);
  }
  throw std::logic_error("unknown logging destination was set");
}

// Items are applied in order, so a later item overrides an earlier one. [All off, Debug "io" on]
// leaves only Debug records tagged "io".
std::array<TTagFilter, kLevelCount> MakeFilters(const std::vector<TFilterItem>& items) {
  std::array<TTagFilter, kLevelCount> filters;
  for (const auto& item : items) {
    // Only an initial value; each case that does not continue sets it.
    LogLevel level = LogLevel::Error;
    switch (item.level) {
      case TFilterItem::Level::All:
        for (auto& filter : filters) filter.SetAll(item.on);
        continue;
      case TFilterItem::Level::Error:
        level = LogLevel::Error;
        break;
      case TFilterItem::Level::Warning:
        level = LogLevel::Warning;
        break;
      case TFilterItem::Level::Info:
        level = LogLevel::Info;
        break;
      case TFilterItem::Level::Debug:
        level = LogLevel::Debug;
        break;
    }
    auto& filter = filters[static_cast<std::size_t>(level)];
    // An item with an empty tag switches the whole level.
    if (item.tag.empty()) {
      filter.SetAll(item.on);
    } else {
      filter.Set(item.tag, item.on);
    }
  }
  return filters;
}

// Runs `change` with every level's lock held, so that no record is being written meanwhile.
template <typename Change>
void WithAllLevelsLocked(Change&& change) {
  auto& levels = State().levels;
  // scoped_lock takes the four locks together, avoiding deadlock with another caller taking them
  // all; writers take only one lock.
  std::scoped_lock lock(levels[0].mutex, levels[1].mutex, levels[2].mutex, levels[3].mutex);
  change(State());
}

// With every level's lock held.
void UpdateGates(TLogState& state) {
  const bool anyReceiver = state.sink || !state.observers.empty();
  for (auto& level : state.levels) {
    // Closed when nothing would receive a record or every tag is off; open when every tag is on;
    // otherwise IsLogEnabled must look up the tag.
    const TGate gate = !anyReceiver || level.filter.AllOff() ? kGateClosed
                       : level.filter.AllOn()                ? kGateOpen
                                                             : kGateByTag;
    level.gate.store(gate, std::memory_order_release);
  }
}

void Install(std::shared_ptr<TLogSink> sink, std::array<TTagFilter, kLevelCount> filters,
             const std::string& name, bool withTime) {
  // Filters, sink, name and time flag are replaced as one step. The observer list is left
  // unchanged.
  WithAllLevelsLocked([&](TLogState& state) {
    for (std::size_t i = 0; i < kLevelCount; ++i) state.levels[i].filter = std::move(filters[i]);
    state.sink = std::move(sink);
    for (auto& level : state.levels) {
      // The gate is computed from the sink and the filter only.
      const TGate gate = !state.sink || level.filter.AllOff() ? kGateClosed
                         : level.filter.AllOn()               ? kGateOpen
                                                              : kGateByTag;
      level.gate.store(gate, std::memory_order_release);
    }
    state.name = name;
    state.withTime = withTime;
  });
}

}  // namespace

TLogSetup CheckLogSetup(const std::string& setupText) {
  const TLogSetup setup = ParseLogSetup(setupText);
  if (setup.dest.empty()) throw std::logic_error("no log destination set");
  if (setup.dest == "syslog" && setup.addr.empty()) {
    throw std::logic_error("not enough params set for logging with syslog");
  }
  const bool known = setup.dest == "syslog" || setup.dest == "cout" || setup.dest == "no" ||
                     setup.dest.find("file://") != std::string::npos;
  if (!known) throw std::logic_error("unknown logging destination was set");
  return setup;
}

void InitEventLog(const std::string& name, const std::string& setupText) {
  const TLogSetup setup = CheckLogSetup(setupText);
  auto filters = MakeFilters(setup.filter);
  // The sink is built before Install, so a throw from MakeSink also leaves the previous set-up in
  // place.
  auto sink = MakeSink(setup, State());
  // Syslog lines are written without the time.
  Install(std::move(sink), std::move(filters), name, setup.dest != "syslog");
}

bool IsLogEnabled(LogLevel level, std::string_view tag) {
  TLevelLogger* logger = LoggerOf(level);
  if (logger == nullptr || LogQuietHere()) return false;
  switch (logger->gate.load(std::memory_order_acquire)) {
    case kGateClosed:
      return false;
    case kGateOpen:
      return true;  // WriteLogRecord checks again under the lock
    default:
      break;
  }
  // Tag-dependent levels need the lock, because the filter and receivers may be changing.
  std::lock_guard lock(logger->mutex);
  const auto& state = State();
  return (state.sink != nullptr || !state.observers.empty()) && logger->filter.IsEnabled(tag);
}

void WriteLogRecord(LogLevel level, std::string_view tag, std::string_view position,
                    std::string_view message) {
  TLevelLogger* logger = LoggerOf(level);
  if (logger == nullptr || LogQuietHere()) return;
  std::lock_guard lock(logger->mutex);
  const auto& state = State();
  // Checked again because the gate may have changed since IsLogEnabled.
  if ((state.sink == nullptr && state.observers.empty()) || !logger->filter.IsEnabled(tag)) return;
  const std::string_view board = CurrentLogBoard();
  std::string named;
  // With board "B1", message "x" becomes "[B1] x". The named string is declared outside this block
  // so the view stays valid.
  if (!board.empty()) {
    named.append("[").append(board).append("] ").append(message);
    message = named;
  }
  if (!state.observers.empty()) {
    const TLogRecordView record{
        std::chrono::system_clock::now(), level, tag, position, message, board};
    // Observers get the record before the sink, while the level lock is held.
    for (const auto& observer : state.observers) observer->OnLogRecord(record);
  }
  if (state.sink)
    state.sink->Write(
        level, log_format::FormatLogLine(level, state.withTime, state.name, position, message));
}

void AddLogObserver(std::shared_ptr<TLogObserver> observer) {
  if (!observer) return;
  WithAllLevelsLocked([&](TLogState& state) {
    state.observers.push_back(std::move(observer));
    UpdateGates(state);
  });
}

void RemoveLogObserver(const TLogObserver* observer) {
  std::shared_ptr<TLogObserver> removed;  // released after the locks
  WithAllLevelsLocked([&](TLogState& state) {
    auto& observers = state.observers;
    const auto found = std::find_if(observers.begin(), observers.end(),
                                    [&](const auto& o) { return o.get() == observer; });
    // An unknown observer changes nothing, and the gates stay as they are.
    if (found == observers.end()) return;
    removed = std::move(*found);
    observers.erase(found);
    UpdateGates(state);
  });
}

void ResetEventLogForTests() {
  // Default filters let every tag through, but with no sink the gates close. Observers stay
  // registered.
  Install(nullptr, {}, "", true);
  State().syslogPort = "514";
  State().fileLimit = kLogFileSizeLimit;
}

void SetSyslogPortForTests(const std::string& port) {
  // Not locked; the value takes effect at the next InitEventLog.
  State().syslogPort = port;
}

void SetLogFileLimitForTests(std::uintmax_t bytes) {
  State().fileLimit = bytes;
}

}  // namespace riradevir
