#pragma once
// Board time for what the microcontroller times itself (profile switching). Tests move it
// by hand; the board that the program lists for interactive use lets it follow real time.

#include <chrono>

namespace riradevir::sim {

using TSimTime = std::chrono::microseconds;  // since the clock was made

class TSimClock {
 public:
  explicit TSimClock(bool followsRealTime = false);

  TSimTime Now() const;
  void Advance(TSimTime by);

 private:
  bool followsRealTime_;
  std::chrono::steady_clock::time_point origin_;
  TSimTime advanced_{0};
};

}  // namespace riradevir::sim
