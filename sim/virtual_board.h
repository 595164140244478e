#pragma once
// One virtual evaluation board: the synthesizer chip, the microcontroller's firmware and
// bootloader, its flash, the slide switches, and its side of the USB link. Tests reach
// its state and its physical actions (plugging, switches, the chip's clock) from here.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/bootloader.h"
#include "sim/chip_registers.h"
#include "sim/faults.h"
#include "sim/firmware.h"
#include "sim/flash.h"
#include "sim/reply_queue.h"
#include "sim/sim_clock.h"
#include "sim/switches.h"
#include "sim/transfer_log.h"

namespace riradevir::sim {

struct TBoardConfig {
  std::string description = "Виртуальная отладочная плата";
  std::string serialNumber = "VB000001";
  std::uint8_t deviceCode = 0x84;  // 0x81-0x84
  bool signatureValid = true;      // otherwise the board comes up in its bootloader
  bool clockPresent = true;
  std::uint16_t chipId = 0x0A51;
  std::array<std::uint8_t, 6> bootloaderReserved{1, 2, 3, 4, 5, 6};
  bool clockFollowsRealTime = false;  // tests move the board's clock by hand
  // Keeps every packet and reply in Transfers(), for tests. A board the program lists may
  // run all night, so it keeps none.
  bool recordTransfers = true;
  // For trying the program by hand: the board leaves the bus this long after it was opened,
  // and comes back this long after that (zero: never). Seen by the backend's calls.
  std::chrono::milliseconds replugPeriod{0};
};

class TVirtualBoard {
 public:
  // Comes up plugged in. Throws std::logic_error for an unknown device code.
  explicit TVirtualBoard(const TBoardConfig& config = {});
  TVirtualBoard(const TVirtualBoard&) = delete;
  TVirtualBoard& operator=(const TVirtualBoard&) = delete;

  // Enumeration strings; the serial number ends in "~" while the bootloader runs.
  const std::string& Description() const { return config_.description; }
  std::string SerialNumber() const;

  // Physical actions. Every plug-in restarts the board: the firmware runs only while the
  // flash holds a valid signature and the boot button is not held.
  void Unplug();
  void Plug(bool holdBootButton = false);
  void SwitchToBootloader() { Plug(true); }
  bool SwitchToFirmware();  // false when it stays in its bootloader
  bool IsPlugged() const { return plugged_; }
  const TBoardConfig& Config() const { return config_; }
  bool InBootloader() const { return inBootloader_; }
  void SetClockPresent(bool present) { chip_.SetClockPresent(present); }
  void SetSwitch(TSwitch which, TSwitchPosition position) { switches_[which] = position; }
  TSwitchPosition GetSwitch(TSwitch which) const { return switches_[which]; }
  void AdvanceTime(std::chrono::microseconds by);

  void SetTiming(const TTiming& timing) { timing_ = timing; }
  const TTiming& Timing() const { return timing_; }
  void SetFaults(const TFaults& faults) { faults_ = faults; }
  const TFaults& Faults() const { return faults_; }
  // Chip addresses whose register keeps its value whatever is written to it (a damaged chip):
  // such a write is taken off the link and has no effect. Empty: none.
  void SetStuckRegisters(std::vector<std::uint16_t> addresses) {
    stuckRegisters_ = std::move(addresses);
  }

  // State. The chip's view is brought up to the board's clock first.
  const TChipRegisters& Chip();
  int ActiveProfile(int channel) { return Chip().ActiveProfile(channel); }
  const TFirmware& Firmware() const { return firmware_; }
  const TBootloader& Bootloader() const { return bootloader_; }
  TFlash& Flash() { return flash_; }
  // Empty while the board keeps no record (TBoardConfig::recordTransfers).
  const std::vector<TTransfer>& Transfers() const { return transfers_; }
  void ClearTransfers() { transfers_.clear(); }

  // The USB side, for the backend.
  // Changes whenever the board leaves the bus, so that its old handles go stale.
  std::uint64_t Generation() const { return generation_; }
  // Counts one read or write; false when the board drops off the bus instead.
  bool TakeTransfer();
  void Receive(std::span<const std::uint8_t> packet);
  std::uint32_t BytesWaiting() const;
  std::uint32_t TakeReply(std::uint8_t* buffer, std::uint32_t wanted);
  std::optional<TReplyQueue::TTime> NextReplyAt() const;
  void FlushReplies() { replies_.Clear(); }

 private:
  void Send(const TPacketResult& result);
  void Record(TDirection direction, const TBytes& bytes, std::string note);

  TBoardConfig config_;
  TSimClock clock_;
  TSwitches switches_;
  TChipRegisters chip_;
  TFirmware firmware_;
  TFlash flash_;
  TBootloader bootloader_;
  TTiming timing_;
  TFaults faults_;
  std::vector<std::uint16_t> stuckRegisters_;
  TReplyQueue replies_;
  TReplyQueue::TTime busyUntil_{};
  std::vector<TTransfer> transfers_;
  std::uint64_t generation_ = 0;
  bool plugged_ = false;
  bool inBootloader_ = false;
};

}  // namespace riradevir::sim
