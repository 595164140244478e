#pragma once
// Starting and stopping a channel's modes by what the user chose, as every face does it: the
// task the channel pane would make, checked, started, and what the board then produces.

#include <string_view>

#include "logic/channel_setup.h"
#include "logic/signal_preview.h"

namespace riradevir {

class TIOWrapper;

// Starts `mode` on `channel` (0 or 1) with the task made from `setup` (the chirp's slots are
// filled in `setup`, as the pane's are) and returns what the board produces from the codes it
// was sent. A value its rule refuses is refused before anything is sent.
TSignalPreview StartChannelMode(TIOWrapper& wrapper, TSignalMode mode, TChannelSetup& setup,
                                int channel);

// What a stop names: "modulation", "lfm" or "all" (both); false for anything else.
bool IsStopName(std::string_view which);
// Stops what `which` names on `channel`; the harmonic mode has nothing to stop.
void StopChannelModes(TIOWrapper& wrapper, std::string_view which, int channel);

}  // namespace riradevir
