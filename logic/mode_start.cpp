/*
 * Starts and stops a channel's modes the same way for every face. StartChannelMode checks the
 * task, computes the preview from the current clock, then sends the task through the wrapper.
 * StopChannelModes maps a stop name onto the wrapper's stop calls.
 */
#include "logic/mode_start.h"

#include "logic/io_wrapper.h"
#include "logic/mode_checks.h"

namespace riradevir {

TSignalPreview StartChannelMode(TIOWrapper& wrapper, TSignalMode mode, TChannelSetup& setup,
                                int channel) {
  // The clock is read once, so the check and the preview use the same value.
  const double clock = wrapper.GetClockFreq();
  // The rules speak first: a refused value gets its rule's message, not the preview's.
  CheckChannelStart(mode, setup, channel, clock);
  switch (mode) {
    case TSignalMode::kHarmonic: {
      const THarmonicTask task = MakeHarmonicTask(setup, channel);
      // The preview is computed before the send; if it throws, nothing has been sent.
      TSignalPreview produced = PreviewHarmonic(task, clock);
      wrapper.StartHarmonic(task);
      return produced;
    }
    case TSignalMode::kModulation: {
      const TModulationTask task = MakeModulationTask(setup, channel);
      TSignalPreview produced = PreviewModulation(task, clock);
      wrapper.StartModulation(task);
      return produced;
    }
    case TSignalMode::kLfm:
      // The chirp path lies after the switch, so any mode value no case lists also takes it.
      break;
  }
  const TLfmTask& task = PrepareLfmTask(setup, channel);
  TSignalPreview produced = PreviewLfm(task, clock);
  wrapper.StartLfm(task);
  return produced;
}

bool IsStopName(std::string_view which) {
  return which == "modulation" || which == "lfm" || which == "all";
}

void StopChannelModes(TIOWrapper& wrapper, std::string_view which, int channel) {
  // "all" stops modulation first, then the chirp.
  if (which == "modulation" || which == "all") wrapper.StopModulation(channel);
  if (which == "lfm" || which == "all") wrapper.StopLfm(channel);
}

}  // namespace riradevir
