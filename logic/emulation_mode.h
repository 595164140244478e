#pragma once
// The demonstration mode of the default board: while it is set the layer answers for an
// emulated board and nothing reaches USB. False at start, not stored. A view of the default
// context's link (board_context.h); another context's link has its own.

namespace riradevir {

bool EmulationMode();
void SetEmulationMode(bool on);

}  // namespace riradevir
