#pragma once
// The one lock over the process-wide board objects (the wrapper, the register set, the USB
// backend and the demonstration flag), and whether a Board holds them. Everything that takes
// the lock or reads the flag goes through here.

#include <pybind11/pybind11.h>

#include <mutex>
#include <stdexcept>

#include "python/errors.h"

namespace riradevir::python {

// A call that needs the board objects while a Board holds them.
class TBusyError : public std::runtime_error {
 public:
  TBusyError() : std::runtime_error("a Board is open: close it first (one board at a time)") {}
};

// Serialises every use of the process-wide board objects.
extern std::mutex gBoardMutex;
// Set while a Board is open; read and written under gBoardMutex.
extern bool gBoardOpen;

// Under gBoardMutex: TBusyError while a Board is open.
void RequireNoOpenBoard();
// Under gBoardMutex: a Board took the board objects, or gave them back.
void SetBoardOpen(bool open);

// Runs `work` on the board objects without the interpreter's lock and turns its failure into
// the Python exception of its kind: a refused argument ValueError, anything else BoardError
// or its subclass.
template <typename Work>
auto OnBoard(Work&& work) -> decltype(work()) {
  try {
    pybind11::gil_scoped_release release;
    std::lock_guard lock(gBoardMutex);
    return work();
  } catch (const pybind11::error_already_set&) {
    throw;  // raised by a Python callback
  } catch (const pybind11::builtin_exception&) {
    throw;
  } catch (const std::invalid_argument& e) {
    throw pybind11::value_error(Told(e));
  } catch (const TBusyError& e) {
    PyErr_SetString(PyExc_RuntimeError, e.what());
    throw pybind11::error_already_set();
  } catch (const std::exception& e) {
    RaiseBoardError(e);
  }
}

// Runs `work` on the board objects where nobody is left to be told of a failure (a Board
// dropped without close()).
template <typename Work>
void OnBoardQuietly(Work&& work) {
  pybind11::gil_scoped_release release;
  std::lock_guard lock(gBoardMutex);
  try {
    work();
  } catch (const std::exception&) {
    // Nobody is left to be told.
  }
}

}  // namespace riradevir::python
