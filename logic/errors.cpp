/*
 * Maps USB status codes to texts and sorts caught exceptions by kind through dynamic_cast. Callers
 * therefore test an error's type instead of its message. UserErrorText swaps two kinds for
 * explanations the user can act on.
 */
#include "logic/errors.h"

#include "logic/messages.h"

namespace riradevir {

const char* UsbStatusText(UsbStatus status) {
  switch (status) {
    // An invalid handle uses the shared kInvalidHandleMessage; every other status listed here gets
    // a fixed English text.
    case kUsbInvalidHandle:
      return kInvalidHandleMessage;
    case kUsbReadError:
      return "Read error";
    case kUsbWriteError:
      return "Write error";
    case kUsbInvalidParameter:
      return "Invalid parameter";
    case kUsbInvalidRequestLength:
      return "Invalid request length";
    case kUsbDeviceIoFailed:
      return "Device io failed";
    case kUsbGlobalDataError:
      return "Global data error";
    case kUsbSystemError:
      return "System error";
    case kUsbReadTimeout:
      return "Read timeout";
    case kUsbWriteTimeout:
      return "Write timeout";
    case kUsbDeviceNotFound:
      return "Device not found";
    // Any status value not listed above falls through to here.
    default:
      return "Unknown error";
  }
}

// what() is the status text, while the code stays available through Status() for decisions.
TUsbError::TUsbError(UsbStatus status) : std::logic_error(UsbStatusText(status)), status_(status) {}

TClockMissingError::TClockMissingError() : std::logic_error(kClockErrorMessage) {}

TBoardUnpluggedError::TBoardUnpluggedError() : std::logic_error(kBoardUnpluggedMessage) {}

// False for any error that is not a TUsbError, whatever its text says.
bool IsUsbStatus(const std::exception& error, UsbStatus status) {
  const auto* usb = dynamic_cast<const TUsbError*>(&error);
  return usb != nullptr && usb->Status() == status;
}

bool IsLoggedWhereRaised(const std::exception& error) {
  return dynamic_cast<const TBoardUnpluggedError*>(&error) != nullptr;
}

bool IsInvalidHandle(const std::exception& error) {
  return IsUsbStatus(error, kUsbInvalidHandle);
}

std::string UserErrorText(const std::exception& error) {
  // An invalid handle is tested first, then a missing clock; anything else keeps its own what().
  if (IsInvalidHandle(error)) return kBoardMissingMessage;
  if (dynamic_cast<const TClockMissingError*>(&error) != nullptr) return kClockMissingMessage;
  return error.what();
}

}  // namespace riradevir
