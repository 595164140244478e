#pragma once
// The microcontroller's normal firmware: decodes the host's command packets, reads and
// writes the chip, keeps the board settings and the profile durations, and switches
// profiles while a channel's modulation runs.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "sim/chip_registers.h"
#include "sim/packet_result.h"
#include "sim/profile_stepper.h"
#include "sim/sim_clock.h"
#include "sim/switches.h"

namespace riradevir::sim {

struct TStoredSettings {
  std::uint8_t ddsControl = 0;
  std::uint8_t modulationControl = 0;
  std::uint8_t transferMethod = 0;
  std::uint8_t controlSignals = 0;

  bool operator==(const TStoredSettings&) const = default;
};

class TFirmware {
 public:
  TFirmware(TChipRegisters& chip, const TSimClock& clock, const TSwitches& switches);

  TPacketResult Handle(std::span<const std::uint8_t> packet);

  // Power-on: settings at their defaults, no durations, nothing running.
  void Reset();
  // Brings the profile select lines up to the clock.
  void Sync();

  const TStoredSettings& Settings() const { return settings_; }
  const TProfileDurations& Durations() const { return durations_; }
  bool ModulationRunning(int channel) const { return steppers_.at(channel).Running(); }

 private:
  TPacketResult Run(int channel, bool start);
  TPacketResult SetSetting(std::uint8_t command, std::uint8_t value);
  std::uint8_t GetSetting(std::uint8_t command) const;

  TChipRegisters& chip_;
  const TSimClock& clock_;
  const TSwitches& switches_;
  TStoredSettings settings_;
  TProfileDurations durations_{};
  std::array<TProfileStepper, kChannelCount> steppers_{};
};

}  // namespace riradevir::sim
