#pragma once
// What the board produces after a mode starts (the window's "Фактически" values), as a table
// or, with --json, one JSON object a value: caption, quantity, typed, produced and step in base
// units (Hz, deg, %, V, s), as the Python module returns them.

#include "cli/subcommands.h"
#include "logic/channel_setup.h"
#include "logic/signal_preview.h"

namespace riradevir::cli {

void WriteProducedValues(TSession& session, const TSignalPreview& produced);

// A plan that starts `mode` on `channel` (0 or 1) with the task made from `setup`, checked first
// against the clock it will meet, and prints what the board produces.
TPlan ModeStartPlan(TSignalMode mode, const TChannelSetup& setup, int channel);

}  // namespace riradevir::cli
