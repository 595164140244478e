#pragma once
// Every value of a mode's start and of a stored channel checked by the rules of
// logic/value_rules.h, before anything is sent: a refused value leaves the board as it was.
// Each throws TValueRangeError naming the value, and the profile or stage it belongs to.

#include "logic/channel_setup.h"
#include "logic/config_file.h"
#include "logic/mode_tasks.h"
#include "logic/signal_preview.h"

namespace riradevir {

// `channel` as the logic counts it (0 or 1); the message names it as the faces do.
void CheckChannel(int channel);
void CheckProfile(const TSignalProfile& profile, double clockMHz);
void CheckHarmonicTask(const THarmonicTask& task, double clockMHz);
// Also refuses fewer durations than profiles (kMissingDurationMessage, a std::logic_error).
void CheckModulationTask(const TModulationTask& task, double clockMHz);
void CheckLfmTask(const TLfmTask& task, double clockMHz);
// The task with which the channel pane would start `mode` on `channel`, checked as above.
void CheckChannelStart(TSignalMode mode, TChannelSetup setup, int channel, double clockMHz);

// What a configuration file may hold whatever the clock: finite values, amplitudes, offsets,
// durations, switches and bounds within their rules, no negative tone. What depends on the
// clock is checked when a mode starts, with the clock then in use. The message names the
// channel (0 or 1, named as the faces number it).
void CheckStoredChannel(const TChannelConfiguration& block, int channel);

}  // namespace riradevir
