#pragma once
// The synthesizer chip as the board's microcontroller sees it: a register file that holds
// what is written, strobes that act, read-only views of each channel's active profile, and
// a clock input without which no write takes.

#include <array>
#include <cstdint>
#include <vector>

#include "sim/chip_address_map.h"

namespace riradevir::sim {

enum class TChipWrite {
  kTaken,
  kNoClock,      // the chip is not clocked
  kNotWritable,  // read-only register or no register at the address
  kLinkOn,       // the LINK interface owns the channel registers
};

class TChipRegisters {
 public:
  explicit TChipRegisters(std::uint16_t deviceId = 0);

  std::uint16_t Read(std::uint16_t address) const;
  TChipWrite Write(std::uint16_t address, std::uint16_t value);

  // Power-on and software reset: every register 0, no chirp running.
  void Reset();

  void SetClockPresent(bool present) { clockPresent_ = present; }
  bool ClockPresent() const { return clockPresent_; }

  // The profile select lines of a channel, driven by the microcontroller.
  void SetSelPins(int channel, int profile);
  int SelPins(int channel) const { return selPins_.at(channel); }

  // The profile the channel plays: chosen by the select lines while SYNC.SEL_IE is set,
  // by SEL_REG otherwise.
  int ActiveProfile(int channel) const;
  bool ChirpRunning(int channel) const { return chirpRunning_.at(channel); }

  // What a register holds, whatever its access (write-only registers included).
  std::uint16_t Held(std::uint16_t address) const;
  std::uint16_t ProfileRegister(int channel, int profile, std::uint16_t offset) const;

 private:
  std::uint16_t ReadStatus(int channel, std::uint16_t offset) const;
  void Strobe(std::uint16_t bits);

  std::uint16_t deviceId_;
  std::vector<std::uint16_t> held_;
  std::array<int, kChannelCount> selPins_{};
  std::array<bool, kChannelCount> chirpRunning_{};
  bool clockPresent_ = true;
};

}  // namespace riradevir::sim
