/*
 * Checks a mode's task, or a stored channel, value by value against the value rules before
 * anything reaches the board. Each group of checks runs inside WithinContext, so a refused value's
 * message is wrapped with its profile, stage or channel number. CheckChannelStart builds the same
 * task that starting the mode would build and sends it to the matching task check.
 * CheckStoredChannel applies only the rules that need no clock. The task checks take the clock in
 * MHz for their frequency and duration bounds.
 */
#include "logic/mode_checks.h"

#include <stdexcept>
#include <string>

#include "logic/channel_setup.h"
#include "logic/messages.h"
#include "logic/ui_text.h"
#include "logic/value_rules.h"

namespace riradevir {
namespace {

// In each template, %1 takes the profile, stage or channel number and %2 takes the inner message.
constexpr char kProfileContext[] = UI_TEXT("ui", "Профиль %1: %2");
constexpr char kStageContext[] = UI_TEXT("ui", "Стадия %1: %2");
constexpr char kChannelContext[] = UI_TEXT("ui", "Канал %1: %2");

constexpr char kPhaseResetName[] = UI_TEXT("ui", "Установка начальной фазы");
constexpr char kZeroStepName[] = UI_TEXT("ui", "Нулевое приращение фазы");
constexpr char kSignalName[] = UI_TEXT("ui", "Сигнал");

// The switch name is a catalogue text, not a literal, so faces translate it.
TValueRule Switch(const char* name) {
  return SwitchRule({name, false, {}});
}

void CheckInStage(int stage, const std::function<void()>& check) {
  WithinContext(kStageContext, std::to_string(stage), check);
}

// The switches and bounds of a chirp record: whatever the clock.
void CheckLfmSwitches(const TLfmTask& task) {
  CheckInStage(1, [&] { CheckValue(Switch(kPhaseResetName), task.phaseReset1); });
  CheckInStage(2, [&] {
    CheckValue(Switch(kZeroStepName), task.zeroStep2);
    CheckValue(Switch(kSignalName), task.signalOn2);
  });
  CheckInStage(3, [&] { CheckValue(Switch(kPhaseResetName), task.phaseReset3); });
  CheckInStage(4, [&] {
    CheckValue(Switch(kZeroStepName), task.zeroStep4);
    CheckValue(Switch(kSignalName), task.signalOn4);
  });
  // These switches and bounds belong to the whole chirp, so they are checked outside any stage
  // context.
  CheckValue(Switch(UI_TEXT("ui", "Циклическое повторение")), task.autoRepeat);
  CheckValue(Switch(UI_TEXT("ui", "Преобразование фаза/амплитуда")), task.paBypass);
  CheckValue(Switch(UI_TEXT("ui", "Кусочно-линейная коррекция")), task.correctionOn);
  CheckValue(CorrectionScaleRule(), task.correctionScale);
  CheckValue(CorrectionMinFreqRule(), task.correctionMinFreq);
}

// The profile values that do not depend on the clock.
void CheckProfileLevels(const TSignalProfile& profile) {
  CheckValue(PhaseRule(), profile.phase);
  CheckValue(AmplitudeRule(), profile.amplitude);
  CheckValue(OffsetRule(), profile.offset);
}

void CheckStoredValues(const TChannelConfiguration& block) {
  for (const TSignalProfile& profile : block.profiles) {
    WithinContext(kProfileContext, std::to_string(profile.number), [&] {
      // The stored rule needs no clock; the clock bound is applied only when the mode starts.
      CheckValue(StoredFrequencyRule(kFrequencyName), profile.frequency);
      CheckProfileLevels(profile);
    });
  }
  for (const TModulationRow& row : block.modulation) {
    WithinContext(kProfileContext, std::to_string(row.profile),
                  [&] { CheckValue(ProfileDurationRule(), row.duration); });
  }
  const TLfmTask& lfm = block.lfm;
  // Index i is checked as stage i + 1, e.g. index 0 is reported as stage 1.
  for (std::size_t i = 0; i < lfm.stageDuration.size(); ++i)
    CheckInStage(static_cast<int>(i) + 1,
                 [&] { CheckValue(StoredStageDurationRule(), lfm.stageDuration[i]); });
  // Only stages 1 and 3 carry a sweep start and deviation.
  CheckInStage(1, [&] {
    CheckValue(StoredFrequencyRule(kChirpStartName), lfm.startFreq1);
    CheckValue(StoredDeviationRule(), lfm.deviation1);
  });
  CheckInStage(3, [&] {
    CheckValue(StoredFrequencyRule(kChirpStartName), lfm.startFreq2);
    CheckValue(StoredDeviationRule(), lfm.deviation2);
  });
  CheckLfmSwitches(lfm);
}

}  // namespace

void CheckChannel(int channel) {
  // The 0-based channel is checked as 1-based, so channel 0 is judged as 1.
  CheckValue(ChannelRule(), static_cast<double>(channel) + 1);
}

void CheckProfile(const TSignalProfile& profile, double clockMHz) {
  CheckValue(ProfileNumberRule(), profile.number);
  CheckValue(FrequencyRule(clockMHz), profile.frequency);
  CheckProfileLevels(profile);
}

void CheckHarmonicTask(const THarmonicTask& task, double clockMHz) {
  CheckChannel(task.channel);
  CheckProfile(task.profile, clockMHz);
}

void CheckModulationTask(const TModulationTask& task, double clockMHz) {
  CheckChannel(task.channel);
  // Checked before the loop so that durations[i] always exists; extra durations beyond the
  // profiles are neither refused nor checked.
  if (task.durations.size() < task.profiles.size()) throw std::logic_error(kMissingDurationMessage);
  for (std::size_t i = 0; i < task.profiles.size(); ++i) {
    const TSignalProfile& profile = task.profiles[i];
    // The context names the profile's own number, not its position in the list.
    WithinContext(kProfileContext, std::to_string(profile.number), [&] {
      CheckProfile(profile, clockMHz);
      CheckValue(ProfileDurationRule(), task.durations[i]);
    });
  }
}

void CheckLfmTask(const TLfmTask& task, double clockMHz) {
  CheckChannel(task.channel);
  for (std::size_t i = 0; i < task.stageDuration.size(); ++i)
    CheckInStage(static_cast<int>(i) + 1,
                 [&] { CheckValue(StageDurationRule(clockMHz), task.stageDuration[i]); });
  const auto sweep = [&](int stage, double start, double deviation) {
    CheckInStage(stage, [&] {
      CheckValue(ChirpStartFrequencyRule(clockMHz), start);
      CheckValue(DeviationRule(clockMHz), deviation);
      // The sweep's end is checked too, e.g. start 10 with deviation 5 is judged as 15.
      CheckValue(SweepEndRule(clockMHz), start + deviation);
    });
  };
  sweep(1, task.startFreq1, task.deviation1);
  sweep(3, task.startFreq2, task.deviation2);
  CheckLfmSwitches(task);
  CheckValue(SelOutputsRule(), task.selOutputs);
  // Slot i plays stage i + 1.
  for (std::size_t slot = 0; slot < task.profiles.size(); ++slot)
    CheckInStage(static_cast<int>(slot) + 1, [&] { CheckProfile(task.profiles[slot], clockMHz); });
}

void CheckChannelStart(TSignalMode mode, TChannelSetup setup, int channel, double clockMHz) {
  switch (mode) {
    case TSignalMode::kHarmonic:
      return CheckHarmonicTask(MakeHarmonicTask(setup, channel), clockMHz);
    case TSignalMode::kModulation:
      return CheckModulationTask(MakeModulationTask(setup, channel), clockMHz);
    case TSignalMode::kLfm:
      // `setup` is a copy here, so the chirp slots PrepareLfmTask fills do not reach the caller.
      return CheckLfmTask(PrepareLfmTask(setup, channel), clockMHz);
  }
}

void CheckStoredChannel(const TChannelConfiguration& block, int channel) {
  // The channel is named 1-based, as the faces number it.
  WithinContext(kChannelContext, std::to_string(channel + 1), [&] { CheckStoredValues(block); });
}

}  // namespace riradevir
