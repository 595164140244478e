#pragma once
// The event log into Python's logging module: records are queued as the logic writes them, on
// whatever thread, and handed to the chosen logger by the next call that returns to Python.

#include <pybind11/pybind11.h>

namespace riradevir::python {

// forward_log(logger): from now on every record also goes to `logger` (a logging.Logger, or a
// name for logging.getLogger); None stops it.
void ForwardLog(const pybind11::object& logger);

// Hands the queued records to the logger; needs the interpreter's lock. What the logger raises
// is printed as an unraisable exception, never passed to the call that delivers.
void DeliverLog();

// Delivers when it goes out of scope: made before a call releases the interpreter's lock, so
// that it runs after the lock is taken back.
class TLogDelivery {
 public:
  TLogDelivery() = default;
  TLogDelivery(const TLogDelivery&) = delete;
  TLogDelivery& operator=(const TLogDelivery&) = delete;
  ~TLogDelivery() { DeliverLog(); }
};

}  // namespace riradevir::python
