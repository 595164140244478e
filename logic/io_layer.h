#pragma once
// The one link to the board: lists the attached boards, opens one, sends command
// packets and reads replies; answers for an emulated board in the demonstration mode.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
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

class TLayerIO {
 public:
  TLayerIO() = default;
  ~TLayerIO();
  TLayerIO(const TLayerIO&) = delete;
  TLayerIO& operator=(const TLayerIO&) = delete;

  std::vector<std::string> List(int kind);
  std::vector<TDeviceEntry> ListDevices(int kind);
  void SetTimeouts(std::uint32_t milliseconds);
  void Open(std::uint32_t deviceNumber, int mode);
  void Close();
  void Write(const TCommand& command);
  TBytes Read();

  bool IsOpen() const { return open_; }
  int GetMode() const { return mode_; }
  UsbHandle GetHandle() const { return handle_; }
  TBootloaderInfo& GetDeviceInfo() { return deviceInfo_; }

  // The information query; fills `info` only when the complete reply arrives in time.
  void GetBootloaderInfo(TBootloaderInfo& info);

 private:
  bool open_ = false;
  UsbHandle handle_ = kInvalidUsbHandle;
  TBootloaderInfo deviceInfo_;
  int mode_ = 0;
};

std::shared_ptr<TLayerIO> GetLayerIO();
// Test-only: drops the process-wide layer (closing it) so the next call builds a new one.
void ResetLayerIOForTests();

}  // namespace riradevir
