/*
 * Converts between a channel pane's TChannelSetup record and the configuration block, and builds
 * the three mode tasks from the record. Every profile number taken from the record or the block
 * goes through IsProfileNumber. Where the number indexes an array it goes through Index, so an
 * out-of-range number surfaces as std::logic_error.
 */
#include "logic/channel_setup.h"

#include <stdexcept>

namespace riradevir {
namespace {

bool IsProfileNumber(std::int32_t number) {
  return number >= 0 && number < kProfileCount;
}

std::size_t Index(std::int32_t number) {
  // Throws instead of indexing, so a number such as 64 or -1 in modulationRows or harmonicProfile
  // never reaches the arrays.
  if (!IsProfileNumber(number)) throw std::logic_error(kFieldsRangeMessage);
  return static_cast<std::size_t>(number);
}

}  // namespace

TChannelSetup::TChannelSetup() {
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    // The last member is the profile's own number, so profiles[i].number == i from the start.
    profiles[i] = {10.0, 0.0, 100.0, 0.0, static_cast<std::int32_t>(i)};
  }
  durations.fill(100.0);
  lfm.channel = -1;
  // Until a start the slots hold a profile that belongs to no number.
  lfm.profiles.fill(TSignalProfile{0.0, 0.0, 0.0, 0.0, -1});
  lfm.deviation1 = 1.0;
  lfm.deviation2 = 2.0;
  lfm.stageDuration.fill(100.0);
  lfm.startFreq1 = 10.0;
  lfm.startFreq2 = 20.0;
  lfm.autoRepeat = 1;
}

TChannelConfiguration ToConfiguration(const TChannelSetup& setup) {
  TChannelConfiguration block;
  block.profiles = setup.profiles;
  block.harmonicProfile = setup.harmonicProfile;
  block.modulation.reserve(setup.modulationRows.size());
  for (const std::int32_t number : setup.modulationRows) {
    block.modulation.push_back({number, setup.durations[Index(number)]});
  }
  block.lfm = setup.lfm;
  return block;
}

void ApplyConfiguration(const TChannelConfiguration& block, TChannelSetup& setup) {
  bool numbersValid = IsProfileNumber(block.harmonicProfile);
  for (const TModulationRow& row : block.modulation) {
    numbersValid = numbersValid && IsProfileNumber(row.profile);
  }
  // Every number is checked before anything is assigned, so a refused block leaves the setup's
  // fields as they were.
  if (!numbersValid) throw std::logic_error(kConfigProfileNumberMessage);

  setup.profiles = block.profiles;
  for (std::size_t i = 0; i < setup.profiles.size(); ++i) {
    // Whatever numbers the block's profiles carry are overwritten: entry i is numbered i.
    setup.profiles[i].number = static_cast<std::int32_t>(i);
  }
  setup.harmonicProfile = block.harmonicProfile;
  setup.modulationRows.clear();
  for (const TModulationRow& row : block.modulation) {
    setup.durations[static_cast<std::size_t>(row.profile)] = row.duration;
    setup.modulationRows.push_back(row.profile);
  }
  // The block's chirp record replaces the setup's as a whole, so the SEL output mode is saved
  // around the assignment.
  const std::int32_t selOutputs = setup.lfm.selOutputs;
  setup.lfm = block.lfm;
  setup.lfm.selOutputs = selOutputs;
}

THarmonicTask MakeHarmonicTask(const TChannelSetup& setup, int channel) {
  return {channel, setup.profiles[Index(setup.harmonicProfile)]};
}

TModulationTask MakeModulationTask(const TChannelSetup& setup, int channel) {
  TModulationTask task;
  task.channel = channel;
  for (const std::int32_t number : setup.modulationRows) {
    const std::size_t index = Index(number);
    task.durations.push_back(setup.durations[index]);
    task.profiles.push_back(setup.profiles[index]);
  }
  return task;
}

const TLfmTask& PrepareLfmTask(TChannelSetup& setup, int channel) {
  for (std::size_t slot = 0; slot < kLfmSlotProfiles.size(); ++slot) {
    // The constant slot numbers all lie below kProfileCount, so no range check is made here.
    setup.lfm.profiles[slot] = setup.profiles[static_cast<std::size_t>(kLfmSlotProfiles[slot])];
  }
  setup.lfm.channel = channel;
  // The returned reference is setup.lfm itself, so it follows later changes to the setup and lives
  // only as long as the setup does.
  return setup.lfm;
}

}  // namespace riradevir
