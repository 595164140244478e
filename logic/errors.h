#pragma once
// Error kinds that callers decide on. Each is a std::logic_error whose what() is the exact
// text the user and the log see; the kind, not the text, selects any special handling.

#include <stdexcept>
#include <string>

#include "logic/message.h"
#include "logic/usb_backend.h"

namespace riradevir {

// A USB device operation failed: carries the operation's status code.
class TUsbError : public std::logic_error {
 public:
  explicit TUsbError(UsbStatus status);
  UsbStatus Status() const noexcept { return status_; }

 private:
  UsbStatus status_;
};

// The text of a USB status ("Invalid handle", "Read timeout", ...).
const char* UsbStatusText(UsbStatus status);

// The synthesizer's clock did not answer the connection test.
class TClockMissingError : public std::logic_error {
 public:
  TClockMissingError();
};

// The board has left the bus: the link is closed without a word to the board, and every
// board call fails with this error until the link is closed or opened again.
class TBoardUnpluggedError : public std::logic_error {
 public:
  TBoardUnpluggedError();
};

// The board refused a setting because a slide switch stands in the other position; what() says
// which switch to move.
class TSwitchPositionError : public std::logic_error {
 public:
  explicit TSwitchPositionError(const char* text) : std::logic_error(text) {}
};

// A step of a firmware update failed (or the image or the device cannot be programmed); a
// board that left the bus meanwhile is a TBoardUnpluggedError instead.
class TFirmwareError : public TUserError {
 public:
  using TUserError::TUserError;
};

// True for an error already in the event log where it was raised (a lost board is logged once,
// by the layer that let it go), which callers that log what they catch pass over.
bool IsLoggedWhereRaised(const std::exception& error);

// True for an error raised from USB status `status`.
bool IsUsbStatus(const std::exception& error, UsbStatus status);
// True for an error that says the link is not open (status "Invalid handle").
bool IsInvalidHandle(const std::exception& error);

// The text the user is shown for an error: a link that is not open and a missing clock get
// their explanations (kBoardMissingMessage, kClockMissingMessage), anything else its own text.
std::string UserErrorText(const std::exception& error);

}  // namespace riradevir
