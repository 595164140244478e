/*
 * Creates the package's Python exception classes and raises C++ failures as them. AddErrorClasses
 * must run first: it fills gBoardError, each table entry's type and gConfigFileError, which
 * RaiseBoardError and RaiseConfigFileError then instantiate. The failure's kind chooses the class,
 * and Told gives the message in a language read once from the environment and the settings file. A
 * file that cannot be opened becomes an OSError subclass chosen by its errno.
 */
#include "python/errors.h"

#include <array>
#include <cerrno>
#include <fstream>
#include <optional>

#include "logic/board_settings_fields.h"
#include "logic/errors.h"
#include "logic/ui_catalogue.h"
#include "python/error_kinds.h"

namespace py = pybind11;

namespace riradevir::python {
namespace {

PyObject* gBoardError = nullptr;
PyObject* gConfigFileError = nullptr;

// BoardError's subclasses, one a kind; kBoard is BoardError itself.
struct TErrorClass {
  TBoardErrorKind kind;
  const char* name;
  const char* doc;
  // Filled by AddErrorClasses; null until then.
  PyObject* type = nullptr;
};

std::array<TErrorClass, 5> gErrorClasses{{
    {TBoardErrorKind::kBoardUnplugged, "BoardUnpluggedError",
     "The board has left the bus: every call on this Board fails so until it is closed; open a "
     "new Board once the board is back."},
    {TBoardErrorKind::kClockMissing, "ClockMissingError",
     "The synthesizer's clock did not answer the connection test: the board is there, its "
     "clock signal is not."},
    {TBoardErrorKind::kSwitchPosition, "SwitchPositionError",
     "The board refused a setting because a slide switch (XS2, XS3) is in the other position; "
     "str() says which switch to move. Nothing changed on the board."},
    {TBoardErrorKind::kLink, "LinkError",
     "A USB operation failed: status is its USB status code, status_text its name."},
    {TBoardErrorKind::kFirmware, "FirmwareError",
     "A firmware update failed: the image or the device cannot be programmed, or a step "
     "(unlocking, erasing, writing or checking a page, signing) went wrong; str() says which. "
     "A board that left the bus meanwhile is a BoardUnpluggedError instead."},
}};

// A kind with no table entry, kBoard included, falls back to BoardError itself.
PyObject* ClassOf(TBoardErrorKind kind) {
  for (const TErrorClass& entry : gErrorClasses)
    if (entry.kind == kind) return entry.type;
  return gBoardError;
}

}  // namespace

TLanguage MessageLanguage() {
  // A function-local static: the language is worked out on the first call and kept for the rest of
  // the process.
  static const TLanguage language = LanguageFromEnvironment(std::nullopt, kSettingsFileName);
  return language;
}

std::string Told(const std::exception& error) {
  return UserMessage(error, MessageLanguage());
}

void AddErrorClasses(py::module_& m) {
  py::dict members;
  // These are class-level defaults, so every instance reads None for status and status_text unless
  // a USB failure sets them.
  members["status"] = py::none();
  members["status_text"] = py::none();
  members["__doc__"] =
      "A board fault. str() is the program's Russian message; status is the USB status code "
      "where the fault came from a USB operation (else None), status_text its name.";
  gBoardError = PyErr_NewException("riradevir.BoardError", PyExc_Exception, members.ptr());
  m.add_object("BoardError", py::handle(gBoardError));
  // BoardError must already exist when this loop runs, because each subclass is created with it as
  // its base.
  for (TErrorClass& entry : gErrorClasses) {
    py::dict classMembers;
    classMembers["__doc__"] = entry.doc;
    const std::string qualified = std::string("riradevir.") + entry.name;
    entry.type = PyErr_NewException(qualified.c_str(), gBoardError, classMembers.ptr());
    m.add_object(entry.name, py::handle(entry.type));
  }
  py::dict fileMembers;
  fileMembers["__doc__"] =
      "A configuration or firmware file that was opened but could not be read or written as "
      "one: str() says why, filename names it.";
  gConfigFileError =
      PyErr_NewException("riradevir.FileFormatError", PyExc_OSError, fileMembers.ptr());
  m.add_object("FileFormatError", py::handle(gConfigFileError));
}

void RaiseBoardError(const std::exception& error) {
  PyObject* type = ClassOf(BoardErrorKind(error));
  py::object instance = py::reinterpret_borrow<py::object>(type)(Told(error));
  // Only a TUsbError carries a status; its numeric code and its name are set on the instance
  // before it is raised.
  if (const auto* usb = dynamic_cast<const TUsbError*>(&error)) {
    instance.attr("status") = usb->Status();
    instance.attr("status_text") = UsbStatusText(usb->Status());
  }
  PyErr_SetObject(type, instance.ptr());
  throw py::error_already_set();
}

void RaiseFileError(const std::filesystem::path& path, int error) {
  // PyErr_SetFromErrnoWithFilename reads errno to pick the OSError subclass; for example, ENOENT
  // gives FileNotFoundError.
  errno = error;
  PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
  throw py::error_already_set();
}

void RequireReadable(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // An open that fails without setting errno is reported as ENOENT. The directory test comes
  // afterwards because opening a directory can succeed.
  if (!in) RaiseFileError(path, errno ? errno : ENOENT);
  if (std::filesystem::is_directory(path)) RaiseFileError(path, EISDIR);
}

void RaiseConfigFileError(const std::filesystem::path& path, const std::exception& e) {
  // OSError's (errno, strerror, filename): str() is then the reason and the file (see
  // __init__.py), never "[Errno None] None".
  py::object instance =
      py::reinterpret_borrow<py::object>(gConfigFileError)(py::none(), Told(e), path.string());
  instance.attr("filename") = path.string();
  PyErr_SetObject(gConfigFileError, instance.ptr());
  throw py::error_already_set();
}

}  // namespace riradevir::python
