/*
 * Board time in microseconds: an offset advanced by hand, plus the steady-clock time since
 * construction when following real time.
 */
#include "sim/sim_clock.h"

namespace riradevir::sim {

TSimClock::TSimClock(bool followsRealTime)
    : followsRealTime_(followsRealTime), origin_(std::chrono::steady_clock::now()) {}

TSimTime TSimClock::Now() const {
  if (!followsRealTime_) {
    return advanced_;
  }
  return advanced_ +
         std::chrono::duration_cast<TSimTime>(std::chrono::steady_clock::now() - origin_);
}

void TSimClock::Advance(TSimTime by) {
  // Zero or negative steps are ignored, so the clock never goes back.
  if (by > TSimTime::zero()) {
    advanced_ += by;
  }
}

}  // namespace riradevir::sim
