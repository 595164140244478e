/*
 * Builds default channel data and the harmonic, modulation and chirp tasks directly from a
 * TChannelConfiguration. Each profile is read by the number the block carries.
 */
#include "logic/channel_tasks.h"

namespace riradevir {

TChannelConfiguration DefaultChannelConfiguration() {
  TChannelConfiguration config;
  for (int i = 0; i < kProfileCount; ++i) config.profiles[i] = {10.0, 0.0, 100.0, 0.0, i};
  TLfmTask& lfm = config.lfm;
  lfm.channel = -1;  // set when a chirp starts
  for (auto& slot : lfm.profiles) slot.number = -1;
  lfm.deviation1 = 1.0;
  lfm.deviation2 = 2.0;
  lfm.stageDuration = {100.0, 100.0, 100.0, 100.0};
  lfm.startFreq1 = 10.0;
  lfm.startFreq2 = 20.0;
  lfm.autoRepeat = 1;
  return config;
}

THarmonicTask MakeHarmonicTask(const TChannelConfiguration& config, int channel) {
  // at() throws std::out_of_range for a number outside 0..63, here and for each modulation row; a
  // negative number converts to a huge index and is refused the same way.
  return {channel, config.profiles.at(static_cast<std::size_t>(config.harmonicProfile))};
}

TModulationTask MakeModulationTask(const TChannelConfiguration& config, int channel) {
  TModulationTask task;
  task.channel = channel;
  for (const TModulationRow& row : config.modulation) {
    task.durations.push_back(row.duration);
    task.profiles.push_back(config.profiles.at(static_cast<std::size_t>(row.profile)));
  }
  return task;
}

TLfmTask MakeLfmTask(const TChannelConfiguration& config, int channel) {
  TLfmTask task = config.lfm;
  task.channel = channel;
  // Stage 0 plays profile 1, stage 1 profile 2, stage 2 profile 3 and stage 3 profile 0.
  constexpr int kSlotProfiles[] = {1, 2, 3, 0};
  for (std::size_t slot = 0; slot < task.profiles.size(); ++slot)
    task.profiles[slot] = config.profiles[static_cast<std::size_t>(kSlotProfiles[slot])];
  return task;
}

}  // namespace riradevir
