#include "python/log_forwarding.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "eventlog/log_observer.h"

namespace py = pybind11;

namespace riradevir::python {
namespace {

struct TQueuedRecord {
  LogLevel level;
  std::string message;
  std::string board;
  std::string tag;
  std::string position;
};

// Keeps what the logic writes until Python takes it; a script that never returns to Python
// while the board runs all night must not grow without bound, so the oldest records go first.
class TQueueObserver : public TLogObserver {
 public:
  static constexpr std::size_t kLimit = 10000;

  void OnLogRecord(const TLogRecordView& record) noexcept override {
    try {
      std::lock_guard lock(mutex_);
      if (queue_.size() == kLimit) {
        queue_.pop_front();
        ++dropped_;
      }
      queue_.push_back({record.level, std::string(record.message), std::string(record.board),
                        std::string(record.tag), std::string(record.position)});
      pending_.store(true, std::memory_order_release);
    } catch (...) {
      // Out of memory: the record is lost, the board call goes on.
    }
  }

  bool Pending() const { return pending_.load(std::memory_order_acquire); }

  std::deque<TQueuedRecord> Take(std::size_t& dropped) {
    std::lock_guard lock(mutex_);
    pending_.store(false, std::memory_order_release);
    dropped = std::exchange(dropped_, 0);
    return std::exchange(queue_, {});
  }

 private:
  std::mutex mutex_;
  std::deque<TQueuedRecord> queue_;
  std::size_t dropped_ = 0;
  std::atomic<bool> pending_{false};
};

struct TForwarding {
  std::shared_ptr<TQueueObserver> observer;
  py::object logger;
};

// Under the interpreter's lock. Never destroyed: the interpreter may be gone at exit.
TForwarding& Forwarding() {
  static auto* forwarding = new TForwarding;
  return *forwarding;
}

int PythonLevel(LogLevel level) {
  switch (level) {
    case LogLevel::Error:
      return 40;
    case LogLevel::Warning:
      return 30;
    case LogLevel::Info:
      return 20;
    case LogLevel::Debug:
      break;
  }
  return 10;
}

}  // namespace

void ForwardLog(const py::object& logger) {
  TForwarding& forwarding = Forwarding();
  DeliverLog();
  if (forwarding.observer) {
    RemoveLogObserver(forwarding.observer.get());
    forwarding.observer.reset();
  }
  forwarding.logger = py::none();
  if (logger.is_none()) return;
  py::object target = logger;
  if (py::isinstance<py::str>(logger))
    target = py::module_::import("logging").attr("getLogger")(logger);
  if (!py::hasattr(target, "log"))
    throw py::type_error("forward_log takes a logging.Logger, a logger's name or None");
  forwarding.logger = target;
  forwarding.observer = std::make_shared<TQueueObserver>();
  AddLogObserver(forwarding.observer);
}

void DeliverLog() {
  TForwarding& forwarding = Forwarding();
  if (!forwarding.observer || !forwarding.observer->Pending()) return;
  std::size_t dropped = 0;
  auto records = forwarding.observer->Take(dropped);
  try {
    if (dropped != 0)
      forwarding.logger.attr("warning")("%d event log records were dropped before delivery",
                                        dropped);
    for (const TQueuedRecord& record : records) {
      py::dict extra;
      extra["board"] = record.board;
      extra["log_tag"] = record.tag;
      extra["position"] = record.position;
      forwarding.logger.attr("log")(PythonLevel(record.level), "%s", record.message,
                                    py::arg("extra") = extra);
    }
  } catch (py::error_already_set& e) {
    e.discard_as_unraisable("riradevir's event log delivery");
  } catch (const std::exception&) {
    // A record Python could not take is not worth failing a board call for.
  }
}

}  // namespace riradevir::python
