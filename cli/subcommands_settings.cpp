// settings, load-config and save-config: the board settings and the configuration file.
#include <memory>
#include <optional>
#include <ostream>

#include "cli/arguments.h"
#include "cli/json_output.h"
#include "cli/produced_values.h"
#include "cli/settings_store.h"
#include "cli/subcommands.h"
#include "logic/board_settings_fields.h"
#include "logic/channel_setup.h"
#include "logic/config_file.h"
#include "logic/errors.h"
#include "logic/io_wrapper.h"
#include "logic/mode_checks.h"
#include "logic/mode_start.h"
#include "logic/value_rules.h"
#include "units/value_entry.h"

namespace riradevir::cli {
namespace {

using Kind = TSettingKind;

// The text form of one setting: a frequency goes through FormatFrequencyMHz, and any other kind is
// cut to an int, so a switch held as 1.0 prints "1".
std::string ShownValue(const TBoardSettings& settings, const TBoardSettingField& key) {
  const double value = GetBoardSetting(settings, key);
  if (key.kind == Kind::Frequency) return dim_parsing::FormatFrequencyMHz(value);
  return std::to_string(static_cast<int>(value));
}

// The JSON form follows the same split. Frequencies stay doubles and other kinds become integers,
// so a switch reads 1 rather than 1.0.
TJson JsonValue(const TBoardSettings& settings, const TBoardSettingField& key) {
  const double value = GetBoardSetting(settings, key);
  if (key.kind == Kind::Frequency) return value;
  return static_cast<int>(value);
}

// The settings list's keys, each group of one kind followed by the values it takes.
std::string SettingNamesHelp() {
  std::string text;
  for (std::size_t i = 0; i < kBoardSettingsInStoreOrder.size(); ++i) {
    const TBoardSettingField& key = kBoardSettingsInStoreOrder[i];
    text += (i ? ", " : "") + std::string(key.key);
    // The value hint is added only after the last key of a run of one kind, so the store order
    // must keep keys of a kind together. For example, keys a and b (frequencies) then c (a switch)
    // give: a, b ("100 MHz", "0.1 GHz"), c (0 or 1).
    const bool lastOfKind = i + 1 == kBoardSettingsInStoreOrder.size() ||
                            kBoardSettingsInStoreOrder[i + 1].kind != key.kind;
    if (lastOfKind)
      text += key.kind == Kind::Frequency ? " (\"100 MHz\", \"0.1 GHz\")" : " (0 or 1)";
  }
  return text;
}

// settings

struct TSettingsArgs {
  // The default is "show", so a bare "settings" prints the settings.
  std::string action = "show";
  // These are raw texts. Names and values are checked only in PlanSettings, not while the command
  // line is parsed.
  std::vector<std::pair<std::string, std::string>> changes;
};

void DefineSettings(CLI::App& settings, TSettingsArgs& args) {
  settings.add_option("ACTION", args.action, "show, or set followed by NAME VALUE pairs")
      ->check(CLI::IsMember({"show", "set"}))
      ->capture_default_str();
  RequireWholePairs(settings,
                    settings.add_option("NAME VALUE", args.changes, "The settings to set"));
  settings.footer("Names as in ./locals.ini: " + SettingNamesHelp() +
                  ".\nWhat is set is kept in ./locals.ini and given to the board at every "
                  "connection.");
}

// Reads the values from the board through the wrapper, not from ./locals.ini. JSON mode writes one
// object keyed by setting name on a single line; otherwise each key gets one "name value" line, in
// store order.
void PrintSettings(TSession& session) {
  const TBoardSettings current = session.wrapper.GetSettings();
  if (session.json) {
    TJson json = TJson::object();
    for (const TBoardSettingField& key : kBoardSettingsInStoreOrder)
      json[std::string(key.key)] = JsonValue(current, key);
    WriteJsonLine(session.out, json);
    return;
  }
  for (const TBoardSettingField& key : kBoardSettingsInStoreOrder)
    session.out << key.key << " " << ShownValue(current, key) << "\n";
}

// Each change goes to the board first and then into session.stored. The file is written once,
// after the last change; if a SetSetting call throws, the file is not written.
void SetSettings(TSession& session,
                 const std::vector<std::pair<const TBoardSettingField*, double>>& changes) {
  for (const auto& [key, value] : changes) {
    session.wrapper.SetSetting(*key, value);
    SetBoardSetting(session.stored, *key, value);
  }
  StoreSettings(session.settingsFile, session.stored);
}

// Everything is checked here, before the board is touched: an unknown name, a bad value, pairs
// given to show, or set without pairs all throw TUsageError. The plan for set also carries a
// function that applies the same changes to a given TBoardSettings.
TPlan PlanSettings(const TSettingsArgs& args) {
  if (args.action == "show") {
    if (!args.changes.empty()) throw TUsageError("settings show takes no NAME VALUE pairs");
    return {TLink::kNormal, PrintSettings};
  }
  if (args.changes.empty()) throw TUsageError("settings set takes NAME VALUE pairs");
  std::vector<std::pair<const TBoardSettingField*, double>> changes;
  for (const auto& [name, text] : args.changes) {
    const TBoardSettingField* key = FindBoardSettingField(name);
    if (key == nullptr) throw TUsageError("no setting '" + name + "'");
    // The kind decides the parser: frequency text such as "100 MHz" goes to ParseFrequency, and
    // anything else goes to ParseSwitch.
    const double value =
        key->kind == Kind::Frequency ? ParseFrequency(text, key->key) : ParseSwitch(text, key->key);
    // ParseSwitch takes only 0 and 1: what the rule can still refuse is a clock.
    if (!IsBoardSettingValue(*key, value))
      throw TUsageError("invalid " + std::string(key->key) + " '" + text + "': above 0");
    changes.emplace_back(key, value);
  }
  // Both lambdas capture changes by value, so the plan does not depend on args after it is
  // returned.
  return {TLink::kNormal, [changes](TSession& session) { SetSettings(session, changes); },
          [changes](TBoardSettings& settings) {
            for (const auto& [key, value] : changes) SetBoardSetting(settings, *key, value);
          }};
}

// load-config

struct TLoadArgs {
  std::string path;
  // --start and --channel are optional, but DefineLoad makes each require the other.
  std::optional<std::string> start;
  std::optional<int> channel;
};

void DefineLoad(CLI::App& load, TLoadArgs& args) {
  load.add_option("FILE.ebs", args.path, "The configuration file")->required();
  CLI::Option* start = load.add_option("--start", args.start,
                                       "harmonic, modulation or lfm, with that channel's data")
                           ->check(CLI::IsMember({"harmonic", "modulation", "lfm"}));
  CLI::Option* channel = load.add_option("--channel", args.channel, "Channel 1 or 2 of --start")
                             ->check(ChannelNumber());
  // Set in both directions, so --start without --channel, or --channel without --start, is a parse
  // error.
  start->needs(channel);
  channel->needs(start);
}

// The file's options and its channels as the channel panes would hold them.
struct TLoadedConfiguration {
  std::string path;
  TBoardSettings options;
  std::array<TChannelSetup, kConfigChannelCount> channels;
};

// The order is: the file's options go to the board, then to session.stored and ./locals.ini, then
// a channel is started. The channel index is zero-based, and the setup is copied so the shared
// loaded configuration stays unchanged. Only a name that SignalModeByName recognizes starts a
// mode.
void LoadAndStart(TSession& session, const TLoadedConfiguration& config, const std::string& mode,
                  int channel) {
  session.wrapper.ApplySettings(config.options);
  session.stored = config.options;
  StoreSettings(session.settingsFile, session.stored);
  TChannelSetup setup = config.channels[static_cast<std::size_t>(channel)];
  if (const std::optional<TSignalMode> start = SignalModeByName(mode))
    WriteProducedValues(session, StartChannelMode(session.wrapper, *start, setup, channel));
}

// The file's settings replace the board's; the mode it starts is checked with the file's clock.
void CheckLoad(TBoardSettings& settings, const TLoadedConfiguration& config,
               const std::string& mode, int channel) {
  // The whole settings value is replaced, not merged, so later checks see the file's clock.
  settings = config.options;
  const std::optional<TSignalMode> start = SignalModeByName(mode);
  // Without a mode to start there is nothing more to check.
  if (!start) return;
  try {
    CheckChannelStart(*start, config.channels[static_cast<std::size_t>(channel)], channel,
                      settings.clockFreq);
  } catch (const TValueRangeError& e) {
    // What the file holds is wrong, not the command line: a file error.
    throw TUserError(
        {kConfigValueMessage, false, {TMessageText::Literal(config.path), e.Message()}});
  }
}

TPlan PlanLoad(const TLoadArgs& args) {
  // With no --start the mode is empty.
  const std::string mode = args.start.value_or("");
  // The 1-based --channel becomes an array index: --channel 2 gives 1, and the default 1 gives 0.
  const int channel = args.channel.value_or(1) - 1;
  // The whole file is read before the board is touched.
  auto config = std::make_shared<TLoadedConfiguration>();
  config->path = args.path;
  try {
    // The second and third callbacks receive the file's options and each channel block with its
    // index; each block is converted into that channel's setup.
    LoadConfigurationFile(
        args.path, {{},
                    [&](const TBoardSettings& options) { config->options = options; },
                    [&](int c, const TChannelConfiguration& block) {
                      ApplyConfiguration(block, config->channels[static_cast<std::size_t>(c)]);
                    }});
  } catch (const std::exception& e) {
    // Any exception while reading, whatever its type, becomes a file error that names the file.
    ThrowConfigurationFileError(args.path, e);
  }
  return {
      TLink::kNormal,
      [config, mode, channel](TSession& session) { LoadAndStart(session, *config, mode, channel); },
      [config, mode, channel](TBoardSettings& settings) {
        CheckLoad(settings, *config, mode, channel);
      }};
}

// save-config

struct TSaveArgs {
  std::string path;
  // By default the file gets kNoCommentText.
  std::string comment = kNoCommentText;
};

void DefineSave(CLI::App& save, TSaveArgs& args) {
  save.add_option("FILE.ebs", args.path, "The configuration file")->required();
  save.add_option("--comment", args.comment, "The file's comment")->capture_default_str();
}

// The settings come from the board. Every channel is written as a default TChannelSetup, so
// channel data is never taken from the session or from an existing file.
void SaveWithNewChannels(TSession& session, const std::string& path, const std::string& comment) {
  TConfiguration config;
  config.comment = comment;
  config.options = session.wrapper.GetSettings();
  for (auto& channel : config.channels) channel = ToConfiguration(TChannelSetup{});
  SaveConfigurationFile(path, config);
}

TPlan PlanSave(const TSaveArgs& args) {
  // Path and comment are captured by value. No check function is given, unlike the other two
  // plans.
  return {TLink::kNormal, [path = args.path, comment = args.comment](TSession& session) {
            SaveWithNewChannels(session, path, comment);
          }};
}

}  // namespace

// A TMessageError keeps its structured message; any other exception goes through UserErrorText. If
// the formatted reason already contains the path, it is thrown as it is; otherwise the path goes
// on a second line, so "bad clock" for a.ebs becomes "bad clock\na.ebs".
void ThrowConfigurationFileError(const std::string& path, const std::exception& e) {
  // A file error (not a usage error, even for a value out of range), naming the file.
  const auto* kept = dynamic_cast<const TMessageError*>(&e);
  const TMessageText reason = kept ? kept->Message() : TMessageText(UserErrorText(e));
  if (FormatMessage(reason).find(path) != std::string::npos) throw TUserError(reason);
  throw TUserError({"%1\n%2", false, {reason, TMessageText::Literal(path)}});
}

// Each subcommand gets fresh default arguments, a function that defines its options and a function
// that turns the parsed arguments into a plan.
void AddSettingsSubcommands(TSubcommandSet& set, CLI::App& app) {
  set.Add(app, "settings",
          "Show the board settings, or set some: settings [show | set NAME VALUE ...]",
          TSettingsArgs{}, DefineSettings, PlanSettings);
  set.Add(app, "load-config",
          "Give the board the settings of a configuration file; optionally start a mode",
          TLoadArgs{}, DefineLoad, PlanLoad);
  set.Add(app, "save-config",
          "Save the board's settings, with new channel data, as a configuration file", TSaveArgs{},
          DefineSave, PlanSave);
}

}  // namespace riradevir::cli
