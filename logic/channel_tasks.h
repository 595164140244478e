#pragma once
// A channel pane's data as it starts out, and the task records that its "Пуск" builds from
// that data for each mode. Toolkit-free, so that the channel panes and the command-line
// program start the same modes from the same data.

#include "logic/config_file.h"
#include "logic/mode_tasks.h"

namespace riradevir {

// 64 profiles of 10 MHz, 0 degrees, 100 %, 0 V; harmonic profile 0; no modulation rows; the
// chirp of 1 MHz and 2 MHz deviation over stages of 100 us from 10 MHz and 20 MHz, repeated.
TChannelConfiguration DefaultChannelConfiguration();

// The profile chosen for the harmonic mode.
THarmonicTask MakeHarmonicTask(const TChannelConfiguration& config, int channel);
// Every modulation row in order, with the duration stored for its profile.
TModulationTask MakeModulationTask(const TChannelConfiguration& config, int channel);
// The chirp record with profiles 1, 2, 3 and 0 in its four slots.
TLfmTask MakeLfmTask(const TChannelConfiguration& config, int channel);

}  // namespace riradevir
