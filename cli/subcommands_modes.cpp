// harmonic, modulation, lfm and stop: the board wrapper's synthesis modes, started from a
// channel record as the channel pane starts them; what an option leaves out keeps the value of
// a new channel.
#include <array>
#include <memory>
#include <optional>
#include <sstream>

#include "cli/arguments.h"
#include "cli/produced_values.h"
#include "cli/subcommands.h"
#include "logic/channel_setup.h"
#include "logic/io_wrapper.h"
#include "logic/mode_start.h"
#include "logic/value_rules.h"

namespace riradevir::cli {
namespace {

// Shared by every mode subcommand; the plans turn the typed 1 or 2 into index 0 or 1.
void DefineChannel(CLI::App& app, int& channel) {
  app.add_option("--channel", channel, "Channel 1 or 2")->required()->check(ChannelNumber());
}

// harmonic

struct THarmonicArgs {
  int channel = 0;
  // The tone and its profile number; the record of a new channel gives what is left out.
  TSignalProfile profile = TChannelSetup().profiles[0];
  int number = TChannelSetup().harmonicProfile;
};

void DefineHarmonic(CLI::App& harmonic, THarmonicArgs& args) {
  DefineChannel(harmonic, args.channel);
  TSignalProfile& profile = args.profile;
  harmonic
      .add_option("--freq", profile.frequency,
                  "Frequency: \"10 MHz\", \"2.5 kHz\"; plain numbers are MHz")
      ->required()
      ->type_name("FREQ")
      ->transform(FrequencyValue("frequency"));
  harmonic.add_option("--phase", profile.phase, "Initial phase: \"90 deg\"")
      ->type_name("PHASE")
      ->transform(PhaseValue("phase"))
      ->default_str(PhaseText(profile.phase));
  harmonic.add_option("--amp", profile.amplitude, "Amplitude: \"50 %\" or \"-6 dB\"")
      ->type_name("AMP")
      ->transform(AmplitudeValue("amplitude"))
      ->default_str(AmplitudeText(profile.amplitude));
  harmonic.add_option("--offset", profile.offset, "Constant offset, volts")
      ->type_name("VOLTS")
      ->transform(NumberValue("offset"))
      ->default_str(NumberText(profile.offset));
  // Range 0..kProfileCount-1; the number picks the slot of the setup that PlanHarmonic fills.
  harmonic.add_option("--profile", args.number, "Profile 0..63 that holds the tone")
      ->type_name("N")
      ->transform(UnsignedValue("profile"))
      ->check(UpTo(kProfileCount - 1))
      ->capture_default_str();
}

TPlan PlanHarmonic(const THarmonicArgs& args) {
  TChannelSetup setup;
  setup.harmonicProfile = args.number;
  // The tone goes into the slot that --profile names, and harmonicProfile points at that same
  // slot.
  TSignalProfile& profile = setup.profiles[static_cast<std::size_t>(args.number)];
  // args.profile was copied from slot 0, so it carries slot 0's number field; saving and restoring
  // the slot's own number keeps slot 5, for example, numbered as slot 5 after the copy.
  const std::int32_t number = profile.number;
  profile = args.profile;
  profile.number = number;
  // Every other slot keeps a new channel's values.
  return ModeStartPlan(TSignalMode::kHarmonic, setup, args.channel - 1);
}

// modulation

struct TModulationArgs {
  int channel = 0;
  std::vector<std::string> profiles;
};

// Applies "FREQ,PHASE,AMP,DURATION" to a profile and its duration; what the text leaves out (all
// but the frequency may be) stays as it was.
void ApplyModulationProfile(const std::string& text, TSignalProfile& profile, double& duration) {
  // Splitting on commas keeps empty middle parts: "10 MHz,,50 %" gives three parts and leaves the
  // phase as it was; a trailing comma adds no part.
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
  // Refused: an empty text (no parts), five or more parts, or an empty frequency.
  if (parts.empty() || parts.size() > 4 || parts[0].empty())
    throw TUsageError("invalid profile '" + text + "': FREQ[,PHASE[,AMP[,DURATION]]]");
  // A part counts only when it is present and not empty.
  const auto given = [&](std::size_t i) { return i < parts.size() && !parts[i].empty(); };
  profile.frequency = ParseFrequency(parts[0], "frequency");
  if (given(1)) profile.phase = ParsePhase(parts[1], "phase");
  if (given(2)) profile.amplitude = ParseAmplitude(parts[2], "amplitude");
  if (given(3)) duration = ParseDurationUs(parts[3], "duration");
}

// Runs the full parse on a scratch profile, so the parser itself refuses a bad profile with the
// parse error's text; an empty result means accepted, and the text is left unchanged.
CLI::Validator ModulationProfileValue() {
  return CLI::Validator(
      [](std::string& text) {
        TSignalProfile profile;
        double duration = 0;
        try {
          ApplyModulationProfile(text, profile, duration);
          return std::string();
        } catch (const std::exception& e) {
          return std::string(e.what());
        }
      },
      "");
}

void DefineModulation(CLI::App& modulation, TModulationArgs& args) {
  DefineChannel(modulation, args.channel);
  // Each --profile gives one value, from one to kProfileCount of them, and every value passes the
  // validator.
  modulation
      .add_option(
          "--profile", args.profiles,
          "\"FREQ,PHASE,AMP,DURATION\", once per profile, e.g. \"10 MHz,0 deg,100 %,300 us\"")
      ->required()
      ->expected(1, kProfileCount)
      ->check(ModulationProfileValue());
}

TPlan PlanModulation(const TModulationArgs& args) {
  TChannelSetup setup;
  // Profile i fills slot i and duration i, and row i is appended: three --profile options fill
  // slots 0 to 2 and append rows 0, 1 and 2 in that order, while the other slots keep a new
  // channel's values.
  for (std::size_t i = 0; i < args.profiles.size(); ++i) {
    ApplyModulationProfile(args.profiles[i], setup.profiles[i], setup.durations[i]);
    setup.modulationRows.push_back(static_cast<std::int32_t>(i));
  }
  return ModeStartPlan(TSignalMode::kModulation, setup, args.channel - 1);
}

// lfm: the options are bound into a new channel's record, which starts the chirp.

struct TLfmArgs {
  // The options write straight into this record's chirp task and profiles, so an option left out
  // keeps the record's own value.
  int channel = 0;
  TChannelSetup setup;
};

void AddFrequency(CLI::App& app, const std::string& name, double& value,
                  const std::string& description) {
  // The default text is taken from the bound value before parsing, so the help shows a new
  // channel's frequency.
  app.add_option(name, value, description)
      ->type_name("FREQ")
      ->transform(FrequencyValue("frequency"))
      ->default_str(FrequencyText(value));
}

template <typename T>
void AddSwitch(CLI::App& app, const std::string& name, T& value) {
  // Accepts 0 or 1 and the words the transform maps to them; the help shows the current value as
  // the default.
  app.add_option(name, value, "0 or 1 (also on/off, true/false)")
      ->type_name("0|1")
      ->transform(SwitchValue())
      ->capture_default_str();
}

// A whole number; the rule refuses it when the chirp is checked, with the others.
template <typename T>
void AddNumber(CLI::App& app, const std::string& name, T& value, const TValueRule& rule,
               const std::string& description) {
  // The help shows the rule's bounds as whole numbers: a rule from 0.0 to 255.0 reads "0..255".
  const auto whole = [](double bound) { return std::to_string(static_cast<long long>(bound)); };
  // Here the text is only turned into an unsigned number; the range is left to the rule.
  app.add_option(name, value, description + ", " + whole(rule.min) + ".." + whole(rule.max))
      ->type_name("N")
      ->transform(UnsignedValue("number"))
      ->capture_default_str();
}

void DefineLfm(CLI::App& lfm, TLfmArgs& args) {
  DefineChannel(lfm, args.channel);
  TLfmTask& chirp = args.setup.lfm;
  AddFrequency(lfm, "--start-freq1", chirp.startFreq1, "Start frequency of stage 1");
  AddFrequency(lfm, "--deviation1", chirp.deviation1, "Frequency deviation of stage 1");
  AddFrequency(lfm, "--start-freq2", chirp.startFreq2, "Start frequency of stage 3");
  AddFrequency(lfm, "--deviation2", chirp.deviation2, "Frequency deviation of stage 3");
  // One set of options per entry of kLfmSlotProfiles, suffixed 1, 2 and so on; each stage's
  // amplitude and phase live in the profile slot that the table names for it, and its duration
  // lives in the chirp task.
  for (std::size_t stage = 0; stage < kLfmSlotProfiles.size(); ++stage) {
    const std::string n = std::to_string(stage + 1);
    TSignalProfile& profile =
        args.setup.profiles[static_cast<std::size_t>(kLfmSlotProfiles[stage])];
    double& duration = chirp.stageDuration[stage];
    lfm.add_option("--duration" + n, duration, "Duration of stage " + n)
        ->type_name("TIME")
        ->transform(DurationValue("duration"))
        ->default_str(DurationText(duration));
    lfm.add_option("--amp" + n, profile.amplitude, "Amplitude of stage " + n)
        ->type_name("AMP")
        ->transform(AmplitudeValue("amplitude"))
        ->default_str(AmplitudeText(profile.amplitude));
    lfm.add_option("--phase" + n, profile.phase, "Initial phase of stage " + n)
        ->type_name("PHASE")
        ->transform(PhaseValue("phase"))
        ->default_str(PhaseText(profile.phase));
  }
  AddSwitch(lfm, "--phase-reset1", chirp.phaseReset1);
  AddSwitch(lfm, "--phase-reset3", chirp.phaseReset3);
  AddSwitch(lfm, "--zero-step2", chirp.zeroStep2);
  AddSwitch(lfm, "--zero-step4", chirp.zeroStep4);
  AddSwitch(lfm, "--signal2", chirp.signalOn2);
  AddSwitch(lfm, "--signal4", chirp.signalOn4);
  AddSwitch(lfm, "--auto-repeat", chirp.autoRepeat);
  AddSwitch(lfm, "--pa-bypass", chirp.paBypass);
  AddSwitch(lfm, "--correction", chirp.correctionOn);
  AddNumber(lfm, "--correction-scale", chirp.correctionScale, CorrectionScaleRule(),
            "Correction range scale");
  AddNumber(lfm, "--correction-min-freq", chirp.correctionMinFreq, CorrectionMinFreqRule(),
            "Lower bound of the corrected range");
  AddNumber(lfm, "--sel-outputs", chirp.selOutputs, SelOutputsRule(), "Use of the SEL pins");
}

// Whatever the options left out keeps the values of a new channel record.
TPlan PlanLfm(const TLfmArgs& args) {
  return ModeStartPlan(TSignalMode::kLfm, args.setup, args.channel - 1);
}

// stop

struct TStopArgs {
  int channel = 0;
  std::string mode = "all";
};

void DefineStop(CLI::App& stop, TStopArgs& args) {
  DefineChannel(stop, args.channel);
  // Only names that IsStopName accepts pass; a refusal lists the three names.
  stop.add_option("--mode", args.mode, "modulation, lfm or all")
      ->check(CLI::Validator(
          [](std::string& text) {
            return IsStopName(text) ? std::string() : text + " not in {modulation,lfm,all}";
          },
          ""))
      ->capture_default_str();
}

// The channel index and the mode are captured by value, so the run function depends on nothing
// from the parsed arguments.
TPlan PlanStop(const TStopArgs& args) {
  const int channel = args.channel - 1;
  const std::string mode = args.mode;
  return {TLink::kNormal,
          [channel, mode](TSession& session) { StopChannelModes(session.wrapper, mode, channel); }};
}

}  // namespace

void AddModeSubcommands(TSubcommandSet& set, CLI::App& app) {
  set.Add(app, "harmonic", "Play one steady tone on a channel", THarmonicArgs{}, DefineHarmonic,
          PlanHarmonic);
  set.Add(app, "modulation", "Cycle a channel through profiles 0, 1, ... each for its own duration",
          TModulationArgs{}, DefineModulation, PlanModulation);
  set.Add(app, "lfm", "Run the four-stage chirp on a channel", TLfmArgs{}, DefineLfm, PlanLfm);
  set.Add(app, "stop", "Stop the modulation and the chirp of a channel", TStopArgs{}, DefineStop,
          PlanStop);
}

}  // namespace riradevir::cli
