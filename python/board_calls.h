#pragma once
// How the Python face works boards. Each Board works on a board context of its own
// (logic/board_context.h) over the bus its words ask for, which every Board of the process that
// asks for the same shares (as the boards share a real USB bus). A call on a board holds that
// board's call lock and releases the interpreter's lock meanwhile: calls on one board take
// turns, calls on two boards run at the same time, and other Python threads go on.

#include <pybind11/pybind11.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "logic/board_context.h"
#include "logic/device_entry.h"
#include "logic/usb_backend.h"
#include "python/errors.h"
#include "python/log_forwarding.h"

namespace riradevir::python {

// The bus the words ask for: a virtual one (RIRADEVIR_VIRTUAL_BOARD's words), or the real
// boards plus the virtual ones that RIRADEVIR_VIRTUAL_BOARD asks for. The same words give the
// same bus while any Board or listing still uses it.
std::shared_ptr<TUsbBackend> SharedBus(const std::optional<std::string>& virtualBoard);

// The boards the process's Boards hold, by bus: a Board without a device or a serial takes the
// first board no other Board holds, and one asked for a board another holds is told so.
// RuntimeError in Python.
class TBoardHeldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TBoardClaim {
 public:
  TBoardClaim() = default;
  // Throws TBoardHeldError when another Board holds it.
  TBoardClaim(const std::shared_ptr<TUsbBackend>& bus, const TDeviceEntry& entry);
  TBoardClaim(TBoardClaim&& other) noexcept;
  TBoardClaim& operator=(TBoardClaim&& other) noexcept;
  ~TBoardClaim();

  static bool Held(const std::shared_ptr<TUsbBackend>& bus, const TDeviceEntry& entry);

 private:
  const TUsbBackend* bus_ = nullptr;
  std::string key_;
};

// Runs `work` without the interpreter's lock and turns its failure into the Python exception
// of its kind: a refused argument ValueError, anything else BoardError or its subclass. The
// event log's records meant for Python's logging are handed over afterwards.
template <typename Work>
auto Guarded(Work&& work) -> decltype(work()) {
  const TLogDelivery delivery;
  try {
    pybind11::gil_scoped_release release;
    return work();
  } catch (const pybind11::error_already_set&) {
    throw;  // raised by a Python callback
  } catch (const pybind11::builtin_exception&) {
    throw;
  } catch (const std::invalid_argument& e) {
    throw pybind11::value_error(Told(e));
  } catch (const TBoardHeldError& e) {
    PyErr_SetString(PyExc_RuntimeError, e.what());
    throw pybind11::error_already_set();
  } catch (const std::exception& e) {
    RaiseBoardError(e);
  }
}

// Guarded, inside the board's call.
template <typename Work>
auto OnBoard(TBoardContext& context, Work&& work) -> decltype(work()) {
  return Guarded([&]() -> decltype(work()) {
    TBoardContext::TCall call(context);
    return work();
  });
}

// Runs `work` on the board where nobody is left to be told of a failure (a Board dropped
// without close()).
template <typename Work>
void OnBoardQuietly(TBoardContext& context, Work&& work) {
  pybind11::gil_scoped_release release;
  TBoardContext::TCall call(context);
  try {
    work();
  } catch (const std::exception&) {
    // Nobody is left to be told.
  }
}

}  // namespace riradevir::python
