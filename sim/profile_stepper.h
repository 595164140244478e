#pragma once
// The microcontroller's profile switching for one channel in the modulation mode: it
// cycles through the profiles that have a duration, in ascending profile order, each for
// its duration.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "sim/chip_address_map.h"
#include "sim/sim_clock.h"

namespace riradevir::sim {

// The microcontroller counts profile durations in steps of 3 microseconds.
constexpr TSimTime kDurationStep{3};

using TProfileDurations = std::array<std::optional<std::uint32_t>, kProfileCount>;

class TProfileStepper {
 public:
  // Takes the durations as they are now; a profile whose duration is 0 is skipped.
  void Start(const TProfileDurations& durations, TSimTime now);
  void Stop() { running_ = false; }
  bool Running() const { return running_; }

  // The profile the cycle has reached at `now`; none when no profile has a duration.
  std::optional<int> ProfileAt(TSimTime now) const;

 private:
  std::vector<std::pair<int, TSimTime>> cycle_;
  TSimTime period_{0};
  TSimTime start_{0};
  bool running_ = false;
};

}  // namespace riradevir::sim
