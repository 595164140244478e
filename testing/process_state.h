#pragma once
// The process-wide single instances (the board wrapper, the layer, the register set, the
// event log, the demonstration flag) as a fresh process has them: what a test starts from and
// leaves behind.

namespace riradevir {

// Resets them in the one order that keeps each step valid: the wrapper first, which closes
// its link through the layer and logs through the event log, then the layer, the register
// set, the event log, and last the demonstration flag (off).
void ResetProcessState();

// Resets when made and again when it goes, for a test fixture to hold.
class TFreshProcessState {
 public:
  TFreshProcessState() { ResetProcessState(); }
  ~TFreshProcessState() { ResetProcessState(); }
  TFreshProcessState(const TFreshProcessState&) = delete;
  TFreshProcessState& operator=(const TFreshProcessState&) = delete;
};

}  // namespace riradevir
