#pragma once
// A benchmark's open link to a recording USB device that answers at once, with the file
// event log on, as the program runs against a board.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "eventlog/event_log.h"
#include "logic/emulation_mode.h"
#include "logic/io_layer.h"
#include "logic/usb_fake.h"

namespace riradevir::bench {

// An open link to a recording device with the file log on, for the lifetime of one benchmark.
class TBoardLink {
 public:
  TBoardLink()
      : dir_(std::filesystem::temp_directory_path() /
             ("riradevir_bench_" + std::to_string(getpid()))),
        usb_(std::make_shared<TRecordingUsbDevice>(std::vector<TFakeUsbDevice>{{"0001", "Board"}})),
        backend_(usb_) {
    std::filesystem::create_directories(dir_);
    InitEventLog("RiraDevir", "dest=file://" + (dir_ / "Events.log").string());
    SetEmulationMode(false);
    // Only what the board answers: register reads, and the bootloader query of the open.
    usb_->SetResponder([](const TUsbPacket& packet) {
      if (packet == TUsbPacket{0x00}) return TUsbPacket(9, 0);
      if (!packet.empty() && packet[0] == 0x10) return TUsbPacket{0x12, 0x34};
      return TUsbPacket{};
    });
    ResetLayerIOForTests();
    GetLayerIO()->Open(0, kNormalMode);
  }
  ~TBoardLink() {
    ResetLayerIOForTests();
    ResetEventLogForTests();
    std::filesystem::remove_all(dir_);
  }

  const std::filesystem::path& Dir() const { return dir_; }

  // The device records every call; dropping the record now and then keeps memory flat
  // at a negligible share of the time.
  void ForgetNowAndThen() {
    if (++calls_ % 1024 == 0) usb_->ClearCalls();
  }

 private:
  std::filesystem::path dir_;
  std::shared_ptr<TRecordingUsbDevice> usb_;
  TScopedUsbBackend backend_;
  unsigned calls_ = 0;
};

}  // namespace riradevir::bench
