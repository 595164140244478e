#pragma once
// One synthesis profile in physical units, and the records with which a channel pane
// starts a mode.

#include <array>
#include <cstdint>
#include <vector>

namespace riradevir {

struct TSignalProfile {
  double frequency = 0.0;   // MHz
  double phase = 0.0;       // degrees
  double amplitude = 0.0;   // percent of full scale
  double offset = 0.0;      // volts
  std::int32_t number = 0;  // profile number on the chip, 0..63

  bool operator==(const TSignalProfile&) const = default;
};

struct THarmonicTask {
  std::int32_t channel = 0;
  TSignalProfile profile;
};

struct TModulationTask {
  std::int32_t channel = 0;
  std::vector<double> durations;  // microseconds; element i belongs to profiles[i]
  std::vector<TSignalProfile> profiles;
};

struct TLfmTask {
  std::int32_t channel = 0;
  std::array<TSignalProfile, 4> profiles{};
  double deviation1 = 0.0;                // MHz, stage 1
  double deviation2 = 0.0;                // MHz, stage 3
  std::array<double, 4> stageDuration{};  // microseconds
  double startFreq1 = 0.0;                // MHz, start of stage 1
  double startFreq2 = 0.0;                // MHz, start of stage 3
  std::int32_t autoRepeat = 0;
  std::int32_t paBypass = 0;
  std::int32_t phaseReset1 = 0;
  std::int32_t phaseReset3 = 0;
  std::int32_t zeroStep2 = 0;
  std::int32_t zeroStep4 = 0;
  std::int32_t signalOn2 = 0;
  std::int32_t signalOn4 = 0;
  std::int32_t correctionOn = 0;
  std::uint32_t correctionScale = 0;    // low 16 bits used, 0..15
  std::uint32_t correctionMinFreq = 0;  // low 16 bits used
  std::int32_t selOutputs = 0;          // 0, 1 or 2

  bool operator==(const TLfmTask&) const = default;
};

}  // namespace riradevir
