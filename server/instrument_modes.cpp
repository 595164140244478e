// The profile list (the modulation), the four-stage chirp and the instrument's setup (the
// configuration file's bytes) over the network.
#include <algorithm>
#include <cmath>

#include "logic/board_settings.h"
#include "logic/config_file.h"
#include "logic/io_wrapper.h"
#include "logic/mode_checks.h"
#include "logic/mode_start.h"
#include "logic/ui_catalogue.h"
#include "logic/value_rules.h"
#include "server/instrument.h"
#include "server/scpi_format.h"

namespace riradevir::scpi {
namespace {

// Returns the unit's one parameter, as OnlyParameter requires.
const TParameter& Single(const TCallContext& call) {
  return OnlyParameter(call.unit.parameters);
}

// A list's values: one for every point, or one for all of them.
std::vector<double> ListValues(const TCallContext& call, std::size_t points,
                               const std::function<double(const TParameter&)>& read) {
  // Example with 3 points: one value 50 gives {50, 50, 50}, three values are taken in order, and
  // two values are refused as a settings conflict. With no points, a single value is still
  // accepted and the resize leaves the result empty.
  const auto& given = call.unit.parameters;
  if (given.empty()) throw TScpiError(kMissingParameter);
  if (given.size() != 1 && given.size() != points)
    throw TScpiError(kSettingsConflict, std::to_string(given.size()) + " values for " +
                                            std::to_string(points) + " points");
  std::vector<double> values;
  // Every given value is read, and so unit-checked, before the list is widened.
  for (const TParameter& parameter : given) values.push_back(read(parameter));
  // A single value is copied to every point; when every point was given, this changes nothing.
  values.resize(points, values.front());
  return values;
}

std::string Joined(const std::vector<double>& values) {
  // The values are comma-separated with no trailing comma, and an empty list gives an empty
  // response.
  std::string text;
  for (const double value : values) {
    if (!text.empty()) text += ',';
    text += FormatNumber(value);
  }
  return text;
}

// The produced values of one quantity, in order; in base units.
std::vector<double> OfQuantity(const std::vector<TActualValue>& values, TSignalQuantity quantity) {
  std::vector<double> found;
  // Only entries of the asked quantity are kept, in preview order, each converted by InBaseUnits.
  for (const TActualValue& value : values)
    if (value.quantity == quantity) found.push_back(InBaseUnits(quantity, value.actual.value));
  return found;
}

// The chirp's produced values of one stage (0..3): its start frequency and deviation (stages 1
// and 3 only), duration and amplitude, in the order the preview lists them.
struct TStageValues {
  // NaN marks that a hold stage has no start frequency or deviation.
  double start = NAN;
  double deviation = NAN;
  double duration = 0;
  double amplitude = 0;
};
// Walks the preview's flat list. Stages 0 and 2 (the sweeps) take four entries: start, deviation,
// duration and amplitude. Stages 1 and 3 take two. Earlier stages are stepped over, so for stage 3
// the offsets are 0..3, 4..5, 6..9 and then 10..11. If the list runs out, the loop stops at the
// last stage reached.
TStageValues StageValues(const std::vector<TActualValue>& values, unsigned stage) {
  std::size_t at = 0;
  TStageValues found;
  for (unsigned s = 0; s <= stage && at < values.size(); ++s) {
    const auto base = [&](std::size_t i) {
      return InBaseUnits(values.at(i).quantity, values.at(i).actual.value);
    };
    if (s == 0 || s == 2) {
      found.start = base(at);
      found.deviation = base(at + 1);
      at += 2;
    } else {
      // A hold stage clears what the previous sweep stage left, so its start and deviation read as
      // NaN.
      found.start = found.deviation = NAN;
    }
    found.duration = base(at);
    found.amplitude = base(at + 1);
    at += 2;
  }
  return found;
}

// Takes the client's 1-based stage, unlike StageValues, which takes a 0-based one.
bool Sweeps(unsigned stage) {
  return stage == 1 || stage == 3;
}

std::string LastNode(const TCallContext& call) {
  return call.unit.path.back().mnemonic;
}

}  // namespace

// The list.

void TInstrument::SetListFrequency(TCallContext& call) {
  const auto& given = call.unit.parameters;
  if (given.empty()) throw TScpiError(kMissingParameter);
  // There can be no more points than profiles, since point i is stored in profile i.
  if (given.size() > static_cast<std::size_t>(kProfileCount))
    throw TScpiError(kTooMuchData, "at most 64 points");
  const TValueRule rule = FrequencyRule(ClockMHz());
  std::vector<double> mhz;
  // Every value is converted and checked before anything changes.
  for (const TParameter& parameter : given) {
    mhz.push_back(NumberIn(parameter, {"HZ"}) / 1e6);
    CheckValue(rule, mhz.back());
  }
  // Setting the frequencies defines the list: the rows become 0..n-1. So 1000000,2000000 leaves
  // profiles 0 and 1 at 1 and 2 MHz and a list of two points, which the other list setters and
  // ListPoints then follow. Profiles beyond n keep their old values.
  ChangeChannel(call, TSignalMode::kModulation, [&](TChannelSetup& setup) {
    setup.modulationRows.clear();
    for (std::size_t i = 0; i < mhz.size(); ++i) {
      setup.profiles[i].frequency = mhz[i];
      setup.modulationRows.push_back(static_cast<std::int32_t>(i));
    }
  });
}

void TInstrument::ListFrequency(TCallContext& call) {
  // Reports what the preview says the board produces, which may differ from what was typed.
  call.response = Joined(
      OfQuantity(ProducedValues(call, TSignalMode::kModulation), TSignalQuantity::kFrequency));
}

void TInstrument::SetListValues(const TCallContext& call, const TValueRule& rule,
                                const std::function<double(const TParameter&)>& read,
                                double& (*slot)(TChannelSetup&, std::size_t profile)) {
  // The point count comes from the list as it stands, so amplitude, phase and dwell apply to the
  // points the last frequency list made. Each point i is written, through `slot`, into the profile
  // that its row names.
  const std::size_t points = SetupOf(call).modulationRows.size();
  const auto values = ListValues(call, points, read);
  // All values are checked first, so one bad value leaves the whole list unchanged.
  for (const double value : values) CheckValue(rule, value);
  ChangeChannel(call, TSignalMode::kModulation, [&](TChannelSetup& setup) {
    for (std::size_t i = 0; i < points; ++i)
      slot(setup, static_cast<std::size_t>(setup.modulationRows[i])) = values[i];
  });
}

// Amplitudes are read as percent of full scale and kept in each point's profile.
void TInstrument::SetListAmplitude(TCallContext& call) {
  SetListValues(call, AmplitudeRule(), PercentOfFullScale,
                [](TChannelSetup& setup, std::size_t profile) -> double& {
                  return setup.profiles[profile].amplitude;
                });
}

void TInstrument::ListAmplitude(TCallContext& call) {
  call.response = Joined(
      OfQuantity(ProducedValues(call, TSignalMode::kModulation), TSignalQuantity::kAmplitude));
}

void TInstrument::SetListPhase(TCallContext& call) {
  SetListValues(call, PhaseRule(), Degrees,
                [](TChannelSetup& setup, std::size_t profile) -> double& {
                  return setup.profiles[profile].phase;
                });
}

void TInstrument::ListPhase(TCallContext& call) {
  // The modulation's phase is sent as typed.
  const TChannelSetup& setup = SetupOf(call);
  std::vector<double> phases;
  // The phases are read row by row from the stored record, so they come in the list's order.
  for (const std::int32_t row : setup.modulationRows)
    phases.push_back(setup.profiles[static_cast<std::size_t>(row)].phase);
  call.response = Joined(phases);
}

void TInstrument::SetListDwell(TCallContext& call) {
  // Dwell is given in seconds and kept in microseconds: 0.002 becomes 2000, stored in the
  // durations slot of the point's profile.
  SetListValues(
      call, ProfileDurationRule(), [](const TParameter& p) { return NumberIn(p, {"S"}) * 1e6; },
      [](TChannelSetup& setup, std::size_t profile) -> double& {
        return setup.durations[profile];
      });
}

void TInstrument::ListDwell(TCallContext& call) {
  call.response = Joined(
      OfQuantity(ProducedValues(call, TSignalMode::kModulation), TSignalQuantity::kDuration));
}

void TInstrument::ListPoints(TCallContext& call) {
  // The number of rows that the last frequency list set.
  call.response = std::to_string(SetupOf(call).modulationRows.size());
}

// The chirp: stages 1 and 3 sweep from their start frequency by their deviation, 2 and 4 hold.

void TInstrument::SetStageFrequency(TCallContext& call) {
  // Only the sweep stages have a start frequency: stage 1 keeps its value in startFreq1 and stage
  // 3 in startFreq2.
  if (!Sweeps(call.stage)) throw TScpiError(kSettingsConflict, "stages 1 and 3 sweep");
  const double mhz = NumberIn(Single(call), {"HZ"}) / 1e6;
  // The value is checked against the clock's rule before the chirp's record changes.
  CheckValue(ChirpStartFrequencyRule(ClockMHz()), mhz);
  ChangeChannel(call, TSignalMode::kLfm, [&](TChannelSetup& setup) {
    (call.stage == 1 ? setup.lfm.startFreq1 : setup.lfm.startFreq2) = mhz;
  });
}

void TInstrument::StageFrequency(TCallContext& call) {
  if (!Sweeps(call.stage)) throw TScpiError(kSettingsConflict, "stages 1 and 3 sweep");
  // The stage is converted to StageValues' 0-based index, and the reply is the produced start
  // frequency, not the stored one.
  call.response =
      FormatNumber(StageValues(ProducedValues(call, TSignalMode::kLfm), call.stage - 1).start);
}

void TInstrument::SetStageDeviation(TCallContext& call) {
  if (!Sweeps(call.stage)) throw TScpiError(kSettingsConflict, "stages 1 and 3 sweep");
  const double mhz = NumberIn(Single(call), {"HZ"}) / 1e6;
  CheckValue(DeviationRule(ClockMHz()), mhz);
  // Stage 1's deviation is deviation1, and stage 3's is deviation2.
  ChangeChannel(call, TSignalMode::kLfm, [&](TChannelSetup& setup) {
    (call.stage == 1 ? setup.lfm.deviation1 : setup.lfm.deviation2) = mhz;
  });
}

void TInstrument::StageDeviation(TCallContext& call) {
  if (!Sweeps(call.stage)) throw TScpiError(kSettingsConflict, "stages 1 and 3 sweep");
  call.response =
      FormatNumber(StageValues(ProducedValues(call, TSignalMode::kLfm), call.stage - 1).deviation);
}

void TInstrument::SetStageDwell(TCallContext& call) {
  // Every stage has a duration, given in seconds and kept in microseconds at index stage-1.
  const double us = NumberIn(Single(call), {"S"}) * 1e6;
  CheckValue(StageDurationRule(ClockMHz()), us);
  ChangeChannel(call, TSignalMode::kLfm,
                [&](TChannelSetup& setup) { setup.lfm.stageDuration[call.stage - 1] = us; });
}

void TInstrument::StageDwell(TCallContext& call) {
  call.response =
      FormatNumber(StageValues(ProducedValues(call, TSignalMode::kLfm), call.stage - 1).duration);
}

void TInstrument::SetStageAmplitude(TCallContext& call) {
  const double percent = PercentOfFullScale(Single(call));
  CheckValue(AmplitudeRule(), percent);
  // Each stage's amplitude lives in the profile that kLfmSlotProfiles assigns to that stage.
  ChangeChannel(call, TSignalMode::kLfm, [&](TChannelSetup& setup) {
    setup.profiles[static_cast<std::size_t>(kLfmSlotProfiles[call.stage - 1])].amplitude = percent;
  });
}

void TInstrument::StageAmplitude(TCallContext& call) {
  call.response =
      FormatNumber(StageValues(ProducedValues(call, TSignalMode::kLfm), call.stage - 1).amplitude);
}

void TInstrument::SetStagePhase(TCallContext& call) {
  const double degrees = Degrees(Single(call));
  CheckValue(PhaseRule(), degrees);
  ChangeChannel(call, TSignalMode::kLfm, [&](TChannelSetup& setup) {
    setup.profiles[static_cast<std::size_t>(kLfmSlotProfiles[call.stage - 1])].phase = degrees;
  });
}

void TInstrument::StagePhase(TCallContext& call) {
  // Unlike the other stage queries, the phase comes from the stored profile, not from the preview.
  call.response = FormatNumber(
      SetupOf(call).profiles[static_cast<std::size_t>(kLfmSlotProfiles[call.stage - 1])].phase);
}

namespace {

// The switch of a stage that the header's last node names: RESet (stages 1 and 3: the phase
// starts from zero), ZERO (2 and 4: the frequency step is zero), SIGNal (2 and 4: the output is
// on while the stage holds).
std::int32_t& StageSwitchOf(TLfmTask& lfm, const std::string& node, unsigned stage) {
  // RESet exists only on the sweep stages. Any other node needs a hold stage, and a node other
  // than ZERO falls through to the signal switch.
  if (MatchesMnemonic(node, "RESet")) {
    if (!Sweeps(stage)) throw TScpiError(kSettingsConflict, "stages 1 and 3 reset the phase");
    return stage == 1 ? lfm.phaseReset1 : lfm.phaseReset3;
  }
  if (Sweeps(stage)) throw TScpiError(kSettingsConflict, "stages 2 and 4 hold");
  if (MatchesMnemonic(node, "ZERO")) return stage == 2 ? lfm.zeroStep2 : lfm.zeroStep4;
  return stage == 2 ? lfm.signalOn2 : lfm.signalOn4;
}

// REPeat, BYPass, CORRection[:STATe].
std::int32_t& SweepSwitchOf(TLfmTask& lfm, const std::vector<THeaderNode>& path) {
  // Anything other than REPeat or BYPass names the correction switch, including a header that ends
  // at CORRection or at STATe.
  const std::string& node = path.back().mnemonic;
  if (MatchesMnemonic(node, "REPeat")) return lfm.autoRepeat;
  if (MatchesMnemonic(node, "BYPass")) return lfm.paBypass;
  return lfm.correctionOn;
}

}  // namespace

void TInstrument::SetStageSwitch(TCallContext& call) {
  // The boolean is read before the stage check, so a bad value is reported first.
  const bool on = Boolean(Single(call));
  const std::string node = LastNode(call);
  StageSwitchOf(SetupOf(call).lfm, node, call.stage);  // refused before anything changes
  ChangeChannel(call, TSignalMode::kLfm, [&](TChannelSetup& setup) {
    // The second lookup finds the same switch in the copy that ChangeChannel hands over, and that
    // copy is what gets kept.
    StageSwitchOf(setup.lfm, node, call.stage) = on ? 1 : 0;
  });
}

void TInstrument::StageSwitch(TCallContext& call) {
  call.response = std::to_string(StageSwitchOf(SetupOf(call).lfm, LastNode(call), call.stage));
}

void TInstrument::SetSweepSwitch(TCallContext& call) {
  const bool on = Boolean(Single(call));
  // Sweep switches apply to the whole chirp, so there is no stage to refuse and no check runs
  // first.
  ChangeChannel(call, TSignalMode::kLfm, [&](TChannelSetup& setup) {
    SweepSwitchOf(setup.lfm, call.unit.path) = on ? 1 : 0;
  });
}

void TInstrument::SweepSwitch(TCallContext& call) {
  call.response = std::to_string(SweepSwitchOf(SetupOf(call).lfm, call.unit.path));
}

// CORRection:SCALe, CORRection:MINimum, SELect: whole numbers by their rules.
void TInstrument::SetSweepNumber(TCallContext& call) {
  const std::string node = LastNode(call);
  // The rule follows the last node; SELect is whatever is neither SCALe nor MINimum.
  const TValueRule rule = MatchesMnemonic(node, "SCALe")     ? CorrectionScaleRule()
                          : MatchesMnemonic(node, "MINimum") ? CorrectionMinFreqRule()
                                                             : SelOutputsRule();
  // Whole caps the value at the rule's maximum, and CheckValue then applies the rest of the rule,
  // such as its minimum.
  const auto value = Whole(Single(call), static_cast<std::uint64_t>(rule.max));
  CheckValue(rule, static_cast<double>(value));
  ChangeChannel(call, TSignalMode::kLfm, [&](TChannelSetup& setup) {
    // The same node test picks the field that the checked value goes to.
    if (MatchesMnemonic(node, "SCALe"))
      setup.lfm.correctionScale = static_cast<std::uint32_t>(value);
    else if (MatchesMnemonic(node, "MINimum"))
      setup.lfm.correctionMinFreq = static_cast<std::uint32_t>(value);
    else
      setup.lfm.selOutputs = static_cast<std::int32_t>(value);
  });
}

void TInstrument::SweepNumber(TCallContext& call) {
  const std::string node = LastNode(call);
  const TLfmTask& lfm = SetupOf(call).lfm;
  call.response = std::to_string(MatchesMnemonic(node, "SCALe")     ? lfm.correctionScale
                                 : MatchesMnemonic(node, "MINimum") ? lfm.correctionMinFreq
                                                                    : lfm.selOutputs);
}

// The setup: both channels' records and the board's options as a configuration file's bytes.

void TInstrument::Setup(TCallContext& call) {
  TConfiguration config;
  // The board options come from the board, so it must be connected; the channel records come from
  // the instrument's memory.
  OnBoard([&] { config.options = wrapper_.GetSettings(); });
  for (std::size_t channel = 0; channel < setups_.size(); ++channel)
    config.channels[channel] = ToConfiguration(setups_[channel]);
  const std::vector<std::uint8_t> bytes = WriteConfiguration(config);
  // The configuration's raw bytes go out as a definite-length block.
  call.response = DefiniteBlock({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

void TInstrument::SetSetup(TCallContext& call) {
  const TParameter& given = Single(call);
  // Only a block is accepted, since the configuration is binary.
  if (given.kind != TParameter::TKind::kBlock) throw TScpiError(kDataTypeError);
  const std::span<const std::uint8_t> bytes{
      reinterpret_cast<const std::uint8_t*>(given.text.data()), given.text.size()};
  TConfiguration config;
  try {
    config = ReadConfiguration(bytes);
  } catch (const std::exception& e) {
    // A file that cannot be read is refused, with its message in the instrument's language.
    throw TScpiError(kIllegalParameterValue, UserMessage(e, language_));
  }
  // The whole setup is checked before anything of it is taken.
  std::array<TChannelSetup, 2> setups = setups_;
  for (std::size_t channel = 0; channel < setups.size(); ++channel) {
    // Each channel is checked and applied to a copy, so a throw here leaves setups_ and the board
    // options as they were.
    CheckStoredChannel(config.channels[channel], static_cast<int>(channel));
    ApplyConfiguration(config.channels[channel], setups[channel]);
  }
  // The options reach the wrapper only after both channels pass, and the records are taken right
  // after.
  wrapper_.ApplySettings(config.options);
  setups_ = setups;
  // A channel whose output is on restarts its current mode with the new record. modes_ is not part
  // of the setup, so each channel keeps its mode.
  for (int channel = 0; channel < 2; ++channel)
    if (outputOn_[channel])
      OnBoard([&] { StartChannelMode(wrapper_, modes_[channel], setups_[channel], channel); });
}

}  // namespace riradevir::scpi
