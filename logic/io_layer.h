#pragma once
// A board's link, seen as commands: lists the attached boards, opens one, sends command
// packets and reads replies; answers for an emulated board in the demonstration mode.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "logic/command.h"
#include "logic/device_entry.h"
#include "logic/usb_backend.h"

namespace riradevir {

// What the bootloader reports about the device.
struct TBootloaderInfo {
  std::array<std::uint8_t, 6> reserved{};
  std::uint16_t signature = 0;
  std::uint8_t deviceCode = 0;
};

class TUsbLink;

class TLayerIO {
 public:
  explicit TLayerIO(std::shared_ptr<TUsbLink> link);
  ~TLayerIO();
  TLayerIO(const TLayerIO&) = delete;
  TLayerIO& operator=(const TLayerIO&) = delete;

  std::vector<std::string> List(int kind);
  std::vector<TDeviceEntry> ListDevices(int kind);
  void SetTimeouts(std::uint32_t milliseconds);
  void Open(std::uint32_t deviceNumber, int mode);
  void Close();
  // A command that the board answers first discards whatever is still waiting from an
  // earlier exchange, so that a late or oversized reply never answers it.
  void Write(const TCommand& command);
  // The reply to the last command written; after a time-out or a reply of the wrong length
  // the receive side is flushed before the error or the reply is passed on.
  TBytes Read();

  bool IsOpen() const { return open_; }

  // Whether the open board is still on the bus; asks the backend, which sends nothing to the
  // board. A board found gone is let go at once (see TBoardUnpluggedError): false then, and
  // until the link is closed or opened again. True while nothing is open.
  bool CheckPresent();
  // True once for each loss of the board, whether CheckPresent or a failing transfer found
  // it, so that the user is told once; Close forgets an untold loss.
  bool TakeLossNotice() { return std::exchange(lossNotice_, false); }
  int GetMode() const { return mode_; }
  TUsbLink& Link() const { return *link_; }
  UsbHandle GetHandle() const { return handle_; }
  TBootloaderInfo& GetDeviceInfo() { return deviceInfo_; }

  // The information query; fills `info` only when the complete reply arrives in time.
  void GetBootloaderInfo(TBootloaderInfo& info);
  // Whether Open asks the information query (the default). A board running its firmware never
  // answers it, so a caller that knows it opens one may leave out the wait.
  void SetInfoQueryAtOpen(bool ask) { infoQueryAtOpen_ = ask; }

 private:
  void DiscardStaleReply();
  // Passes a successful status; a failure caused by the board leaving the bus becomes
  // TBoardUnpluggedError, any other the status's own error.
  void Check(UsbStatus status);
  void LetGoOfLostBoard();
  void FlushAfterFault(const char* what, std::size_t got, std::size_t expected);

  std::shared_ptr<TUsbLink> link_;
  bool open_ = false;
  UsbHandle handle_ = kInvalidUsbHandle;
  TBootloaderInfo deviceInfo_;
  int mode_ = 0;
  // Reply length of the command last written; 0 when no reply is due.
  std::size_t expectedReply_ = 0;
  // A faulty reply has been reported and flushed; what of it arrives later is discarded
  // without another log line.
  bool faultReported_ = false;
  bool infoQueryAtOpen_ = true;
  // The board left the bus while open; cleared by Open and Close.
  bool lost_ = false;
  bool lossNotice_ = false;
};

// The default board's layer (board_context.h).
std::shared_ptr<TLayerIO> GetLayerIO();
// Test-only: drops the default board's layer (closing it) so the next call builds a new one.
void ResetLayerIOForTests();

}  // namespace riradevir
