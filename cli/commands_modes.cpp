// harmonic, modulation, lfm and stop: the board wrapper's synthesis modes.
#include <array>
#include <memory>
#include <optional>
#include <sstream>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "logic/channel_tasks.h"
#include "logic/io_wrapper.h"

namespace riradevir::cli {
namespace {

// Texts as typed, parsed only at planning; the defaults are a zero phase, full amplitude, zero
// offset and profile 0.
struct THarmonicArgs {
  std::string channel;
  std::string frequency;
  std::string phase = "0 deg";
  std::string amplitude = "100 %";
  std::string offset = "0";
  std::string profile = "0";
};

// One text per --profile occurrence, in the order given; its position becomes the profile number.
struct TModulationArgs {
  std::string channel;
  std::vector<std::string> profiles;
};

// Texts as typed; defaults are those of a new channel pane.
struct TLfmArgs {
  std::string channel;
  std::string startFreq1 = "10 MHz", deviation1 = "1 MHz";
  std::string startFreq2 = "20 MHz", deviation2 = "2 MHz";
  std::array<std::string, 4> duration{"100 us", "100 us", "100 us", "100 us"};
  std::array<std::string, 4> amplitude{"100 %", "100 %", "100 %", "100 %"};
  std::array<std::string, 4> phase{"0 deg", "0 deg", "0 deg", "0 deg"};
  std::string phaseReset1 = "0", phaseReset3 = "0", zeroStep2 = "0", zeroStep4 = "0";
  std::string signal2 = "0", signal4 = "0", autoRepeat = "1", paBypass = "0", correction = "0";
  std::string correctionScale = "0", correctionMinFreq = "0", selOutputs = "0";
};

struct TStopArgs {
  std::string channel;
  std::string mode = "all";
};

// "FREQ,PHASE,AMP,DURATION"; everything after the frequency may be left out.
std::pair<TSignalProfile, double> ParseModulationProfile(const std::string& text, int number) {
  // Splits on commas. A trailing comma adds no empty part, while an inner empty part falls back to
  // its default, e.g. "10 MHz,,50 %" gives phase "0 deg", amplitude "50 %" and duration "100 us".
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
  // Rejects an empty text, more than four parts, or a missing frequency such as ",0 deg".
  if (parts.empty() || parts.size() > 4 || parts[0].empty())
    throw TUsageError("invalid --profile '" + text + "': FREQ[,PHASE[,AMP[,DURATION]]]");
  const auto part = [&](std::size_t i, const char* fallback) {
    return i < parts.size() && !parts[i].empty() ? parts[i] : std::string(fallback);
  };
  TSignalProfile profile;
  profile.number = number;
  profile.frequency = ParseFrequency(parts[0], "frequency");
  profile.phase = ParsePhase(part(1, "0 deg"), "phase");
  profile.amplitude = ParseAmplitude(part(2, "100 %"), "amplitude");
  // The duration is returned beside the profile because the modulation task keeps its durations in
  // a list of their own.
  return {profile, ParseDurationUs(part(3, "100 us"), "duration")};
}

}  // namespace

void TCommandSet::AddModeCommands(CLI::App& app) {
  {
    auto args = std::make_shared<THarmonicArgs>();
    CLI::App* harmonic = app.add_subcommand("harmonic", "Play one steady tone on a channel");
    harmonic->add_option("--channel", args->channel, "Channel 1 or 2")->required();
    harmonic
        ->add_option("--freq", args->frequency,
                     "Frequency: \"10 MHz\", \"2.5 kHz\"; plain numbers are MHz")
        ->required();
    // capture_default_str makes the help show the preset text as the default.
    harmonic->add_option("--phase", args->phase, "Initial phase: \"90 deg\"")
        ->capture_default_str();
    harmonic->add_option("--amp", args->amplitude, "Amplitude: \"50 %\" or \"-6 dB\"")
        ->capture_default_str();
    harmonic->add_option("--offset", args->offset, "Constant offset, volts")->capture_default_str();
    harmonic->add_option("--profile", args->profile, "Profile 0..63 that holds the tone")
        ->capture_default_str();
    // Every text is parsed here, at planning, so a wrong value stops the command before the board
    // is touched.
    Add(harmonic, [args] {
      THarmonicTask task;
      task.channel = ParseChannel(args->channel);
      task.profile.frequency = ParseFrequency(args->frequency, "frequency");
      task.profile.phase = ParsePhase(args->phase, "phase");
      task.profile.amplitude = ParseAmplitude(args->amplitude, "amplitude");
      task.profile.offset = ParseNumber(args->offset, "offset");
      // The profile number is bounded by kProfileCount - 1, the last profile.
      task.profile.number =
          static_cast<int>(ParseUnsigned(args->profile, kProfileCount - 1, "profile"));
      return TPlannedCommand{TLink::kNormal,
                             [task](TSession& session) { session.wrapper.StartHarmonic(task); }};
    });
  }
  {
    auto args = std::make_shared<TModulationArgs>();
    CLI::App* modulation = app.add_subcommand(
        "modulation", "Cycle a channel through profiles 0, 1, ... each for its own duration");
    modulation->add_option("--channel", args->channel, "Channel 1 or 2")->required();
    modulation
        ->add_option(
            "--profile", args->profiles,
            "\"FREQ,PHASE,AMP,DURATION\", once per profile, e.g. \"10 MHz,0 deg,100 %,300 us\"")
        ->required();
    Add(modulation, [args] {
      // The count is checked before any profile is parsed.
      if (args->profiles.size() > static_cast<std::size_t>(kProfileCount))
        throw TUsageError("at most 64 profiles");
      TModulationTask task;
      task.channel = ParseChannel(args->channel);
      // Profiles and durations grow side by side, so index i of both belongs to the i-th
      // --profile, numbered from 0.
      for (std::size_t i = 0; i < args->profiles.size(); ++i) {
        const auto [profile, duration] =
            ParseModulationProfile(args->profiles[i], static_cast<int>(i));
        task.profiles.push_back(profile);
        task.durations.push_back(duration);
      }
      return TPlannedCommand{TLink::kNormal,
                             [task](TSession& session) { session.wrapper.StartModulation(task); }};
    });
  }
  {
    auto args = std::make_shared<TLfmArgs>();
    CLI::App* lfm = app.add_subcommand("lfm", "Run the four-stage chirp on a channel");
    lfm->add_option("--channel", args->channel, "Channel 1 or 2")->required();
    lfm->add_option("--start-freq1", args->startFreq1, "Start frequency of stage 1")
        ->capture_default_str();
    lfm->add_option("--deviation1", args->deviation1, "Frequency deviation of stage 1")
        ->capture_default_str();
    lfm->add_option("--start-freq2", args->startFreq2, "Start frequency of stage 3")
        ->capture_default_str();
    lfm->add_option("--deviation2", args->deviation2, "Frequency deviation of stage 3")
        ->capture_default_str();
    // Per-stage options are named with the stage number from 1 but stored at index stage, so
    // --duration1 fills duration[0].
    for (int stage = 0; stage < 4; ++stage) {
      const std::string n = std::to_string(stage + 1);
      lfm->add_option("--duration" + n, args->duration[stage], "Duration of stage " + n)
          ->capture_default_str();
      lfm->add_option("--amp" + n, args->amplitude[stage], "Amplitude of stage " + n)
          ->capture_default_str();
      lfm->add_option("--phase" + n, args->phase[stage], "Initial phase of stage " + n)
          ->capture_default_str();
    }
    // The pointers reach into the shared argument storage that the options keep alive, so one loop
    // can bind all nine 0-or-1 switches.
    const std::pair<const char*, std::string*> switches[] = {
        {"--phase-reset1", &args->phaseReset1}, {"--phase-reset3", &args->phaseReset3},
        {"--zero-step2", &args->zeroStep2},     {"--zero-step4", &args->zeroStep4},
        {"--signal2", &args->signal2},          {"--signal4", &args->signal4},
        {"--auto-repeat", &args->autoRepeat},   {"--pa-bypass", &args->paBypass},
        {"--correction", &args->correction}};
    for (const auto& [name, value] : switches)
      lfm->add_option(name, *value, "0 or 1")->capture_default_str();
    lfm->add_option("--correction-scale", args->correctionScale, "Correction range scale, 0..15")
        ->capture_default_str();
    lfm->add_option("--correction-min-freq", args->correctionMinFreq,
                    "Lower bound of the corrected range, 0..65535")
        ->capture_default_str();
    lfm->add_option("--sel-outputs", args->selOutputs, "Use of the SEL pins, 0..2")
        ->capture_default_str();
    Add(lfm, [args] {
      const int channel = ParseChannel(args->channel);
      // Starts from the default channel configuration, so anything the options do not name keeps
      // its default value.
      TChannelConfiguration config = DefaultChannelConfiguration();
      TLfmTask& lfm = config.lfm;
      lfm.startFreq1 = ParseFrequency(args->startFreq1, "start frequency 1");
      lfm.deviation1 = ParseFrequency(args->deviation1, "deviation 1");
      lfm.startFreq2 = ParseFrequency(args->startFreq2, "start frequency 2");
      lfm.deviation2 = ParseFrequency(args->deviation2, "deviation 2");
      // Stage n plays profile n, stage 4 profile 0, as on the channel pane.
      constexpr int kStageProfile[] = {1, 2, 3, 0};
      // Each stage's duration goes into the chirp, and its amplitude and phase go into the profile
      // that stage plays, e.g. --amp4 sets profile 0.
      for (int stage = 0; stage < 4; ++stage) {
        lfm.stageDuration[stage] = ParseDurationUs(args->duration[stage], "duration");
        TSignalProfile& profile = config.profiles[kStageProfile[stage]];
        profile.amplitude = ParseAmplitude(args->amplitude[stage], "amplitude");
        profile.phase = ParsePhase(args->phase[stage], "phase");
      }
      lfm.phaseReset1 = ParseSwitch(args->phaseReset1, "--phase-reset1");
      lfm.phaseReset3 = ParseSwitch(args->phaseReset3, "--phase-reset3");
      lfm.zeroStep2 = ParseSwitch(args->zeroStep2, "--zero-step2");
      lfm.zeroStep4 = ParseSwitch(args->zeroStep4, "--zero-step4");
      lfm.signalOn2 = ParseSwitch(args->signal2, "--signal2");
      lfm.signalOn4 = ParseSwitch(args->signal4, "--signal4");
      lfm.autoRepeat = ParseSwitch(args->autoRepeat, "--auto-repeat");
      lfm.paBypass = ParseSwitch(args->paBypass, "--pa-bypass");
      lfm.correctionOn = ParseSwitch(args->correction, "--correction");
      // The correction scale is bounded by 15, the minimum frequency by 0xFFFF and the SEL use by
      // 2.
      lfm.correctionScale = ParseUnsigned(args->correctionScale, 15, "--correction-scale");
      lfm.correctionMinFreq =
          ParseUnsigned(args->correctionMinFreq, 0xFFFF, "--correction-min-freq");
      lfm.selOutputs =
          static_cast<std::int32_t>(ParseUnsigned(args->selOutputs, 2, "--sel-outputs"));
      // The task is built from the whole configuration for the channel, so the stage profiles set
      // above are taken into it.
      const TLfmTask task = MakeLfmTask(config, channel);
      return TPlannedCommand{TLink::kNormal,
                             [task](TSession& session) { session.wrapper.StartLfm(task); }};
    });
  }
  {
    auto args = std::make_shared<TStopArgs>();
    CLI::App* stop = app.add_subcommand("stop", "Stop the modulation and the chirp of a channel");
    stop->add_option("--channel", args->channel, "Channel 1 or 2")->required();
    stop->add_option("--mode", args->mode, "modulation, lfm or all")->capture_default_str();
    Add(stop, [args] {
      const int channel = ParseChannel(args->channel);
      // The mode is copied into the planned command, because the argument storage is not captured
      // there.
      const std::string mode = args->mode;
      if (mode != "modulation" && mode != "lfm" && mode != "all")
        throw TUsageError("invalid --mode '" + mode + "': modulation, lfm or all");
      // Each stop follows the mode: modulation stops only the modulation, lfm only the chirp, and
      // all stops both, modulation first.
      return TPlannedCommand{TLink::kNormal, [channel, mode](TSession& session) {
                               if (mode != "lfm") session.wrapper.StopModulation(channel);
                               if (mode != "modulation") session.wrapper.StopLfm(channel);
                             }};
    });
  }
}

}  // namespace riradevir::cli
