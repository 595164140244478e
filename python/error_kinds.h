#pragma once
// Which Python exception class a board failure is raised as, decided by the C++ error's
// dynamic type, never by its text. Plain C++, so that a C++ test can check every kind,
// including those no virtual board can be made to raise.

#include <exception>

namespace riradevir::python {

enum class TBoardErrorKind {
  kBoard,           // BoardError itself: any other failure
  kBoardUnplugged,  // BoardUnpluggedError
  kClockMissing,    // ClockMissingError
  kSwitchPosition,  // SwitchPositionError
  kLink,            // LinkError, with the USB status
  kFirmware,        // FirmwareError
};

TBoardErrorKind BoardErrorKind(const std::exception& error);

}  // namespace riradevir::python
