#pragma once
// A benchmark's open link to a recording USB device that answers at once, with the file
// event log on, as the program runs against a board.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "eventlog/event_log.h"
#include "logic/emulation_mode.h"
#include "logic/io_layer.h"
#include "testing/usb_fake.h"

namespace riradevir::bench {

// A board that answers at once and keeps nothing: what the benchmarks time is the program,
// not a test double's record of the traffic.
class TInstantUsbDevice : public TUsbBackend {
 public:
  UsbStatus DeviceCount(std::uint32_t& count) override {
    count = 1;
    return kUsbSuccess;
  }
  UsbStatus ProductString(std::uint32_t, std::uint32_t, std::string& text) override {
    text = "Board";
    return kUsbSuccess;
  }
  UsbStatus Open(std::uint32_t, UsbHandle& handle) override {
    handle = 1;
    return kUsbSuccess;
  }
  UsbStatus Close(UsbHandle) override { return kUsbSuccess; }
  UsbStatus Read(UsbHandle, std::uint8_t* buffer, std::uint32_t wanted,
                 std::uint32_t& got) override {
    got = std::min<std::uint32_t>(wanted, pending_);
    for (std::uint32_t i = 0; i < got; ++i) buffer[i] = 0x12;
    pending_ -= got;
    return got ? kUsbSuccess : kUsbReadTimeout;
  }
  // Register reads are answered with two bytes, the bootloader query with nine.
  UsbStatus Write(UsbHandle, const std::uint8_t* data, std::uint32_t count,
                  std::uint32_t& sent) override {
    if (count == 1 && data[0] == 0x00) pending_ += 9;
    if (count == 3 && data[0] == 0x10) pending_ += 2;
    sent = count;
    return kUsbSuccess;
  }
  UsbStatus Flush(UsbHandle, bool, bool receive) override {
    if (receive) pending_ = 0;
    return kUsbSuccess;
  }
  UsbStatus SetTimeouts(std::uint32_t, std::uint32_t) override { return kUsbSuccess; }
  UsbStatus QueueStatus(UsbHandle, std::uint32_t& waiting, std::uint8_t& status) override {
    waiting = pending_;
    status = 0;
    return kUsbSuccess;
  }

 private:
  std::uint32_t pending_ = 0;
};

// An open link to a recording device with the file log on, for the lifetime of one benchmark.
class TBoardLink {
 public:
  TBoardLink()
      : dir_(std::filesystem::temp_directory_path() /
             ("riradevir_bench_" + std::to_string(getpid()))),
        usb_(std::make_shared<TInstantUsbDevice>()),
        backend_(usb_) {
    std::filesystem::create_directories(dir_);
    InitEventLog("RiraDevir", "dest=file://" + (dir_ / "Events.log").string());
    SetEmulationMode(false);
    ResetLayerIOForTests();
    GetLayerIO()->Open(0, kNormalMode);
  }
  ~TBoardLink() {
    ResetLayerIOForTests();
    ResetEventLogForTests();
    std::filesystem::remove_all(dir_);
  }

  const std::filesystem::path& Dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  std::shared_ptr<TInstantUsbDevice> usb_;
  TScopedUsbBackend backend_;
};

}  // namespace riradevir::bench
