#pragma once
// The demonstration mode: while it is set the layer answers for an emulated board and
// nothing reaches USB. Process-wide, false at start, not stored.

namespace riradevir {

bool EmulationMode();
void SetEmulationMode(bool on);

}  // namespace riradevir
