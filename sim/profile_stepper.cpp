/*
 * Cycles the profiles that have a nonzero duration, in ascending order, each for its length. The
 * cycle repeats for as long as the board's clock runs.
 */
#include "sim/profile_stepper.h"

namespace riradevir::sim {

void TProfileStepper::Start(const TProfileDurations& durations, TSimTime now) {
  cycle_.clear();
  period_ = TSimTime::zero();
  for (int profile = 0; profile < kProfileCount; ++profile) {
    const auto& steps = durations[profile];
    if (steps && *steps > 0) {
      const TSimTime length = kDurationStep * *steps;
      cycle_.emplace_back(profile, length);
      period_ += length;
    }
  }
  start_ = now;
  running_ = true;
}

std::optional<int> TProfileStepper::ProfileAt(TSimTime now) const {
  if (cycle_.empty()) {
    return std::nullopt;
  }
  // The modulo folds elapsed time into one period; the loop then subtracts lengths until one
  // covers the rest. Example: profiles 0 and 1 with 2 and 1 steps last 6 and 3 microseconds, so
  // the period is 9; at 16 after start, into is 7, and 7 minus 6 leaves 1, which falls in profile
  // 1.
  TSimTime into = (now - start_) % period_;
  for (const auto& [profile, length] : cycle_) {
    if (into < length) {
      return profile;
    }
    into -= length;
  }
  return cycle_.back().first;
}

}  // namespace riradevir::sim
