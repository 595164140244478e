#pragma once
// The package's exceptions: BoardError and its kinds, FileFormatError, and the Python errors
// that a C++ failure becomes. Messages are in the language every face chooses.

#include <pybind11/pybind11.h>

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "logic/language_choice.h"

namespace riradevir::python {

// The language of the messages, by the rule of every face: RIRADEVIR_LANG, else the window's
// choice kept in ./locals.ini, else the system's language; chosen when the module is imported.
TLanguage MessageLanguage();

// What the user is told of an error, in the messages' language.
std::string Told(const std::exception& error);

// Makes the exception classes and adds them to the module.
void AddErrorClasses(pybind11::module_& m);

// Raises BoardError, or its subclass for the error's kind, with the error's message; a USB
// failure carries its status.
[[noreturn]] void RaiseBoardError(const std::exception& error);

// What the logic refuses in a task before anything is sent (a value without a code, a
// duration out of range, a profile number outside 0..63) is an argument error.
template <typename Make>
auto Refusing(Make&& make) -> decltype(make()) {
  try {
    return make();
  } catch (const std::exception& e) {
    throw std::invalid_argument(Told(e));
  }
}

// A file the system cannot open: the OSError subclass of its errno, with the file name.
[[noreturn]] void RaiseFileError(const std::filesystem::path& path, int error);
void RequireReadable(const std::filesystem::path& path);
// A file that was opened but holds no valid content: FileFormatError, an OSError.
[[noreturn]] void RaiseConfigFileError(const std::filesystem::path& path, const std::exception& e);

}  // namespace riradevir::python
