// settings, load-config and save-config: the board settings and the configuration file.
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/settings_store.h"
#include "logic/board_settings_fields.h"
#include "logic/channel_tasks.h"
#include "logic/config_file.h"
#include "logic/io_wrapper.h"
#include "units/value_entry.h"

namespace riradevir::cli {
namespace {

using Kind = TSettingKind;

// Frequencies are formatted in MHz by dim_parsing; every other kind is cut to an int, so a switch
// stored as 1.0 shows as "1".
std::string ShownValue(const TBoardSettings& settings, const TBoardSettingField& key) {
  const double value = GetBoardSetting(settings, key);
  if (key.kind == Kind::Frequency) return dim_parsing::FormatFrequencyMHz(value);
  return std::to_string(static_cast<int>(value));
}

// "%.17g" prints enough digits to read the same double back, and 64 bytes holds any such number;
// for example, 100e6 prints as "100000000".
std::string JsonValue(const TBoardSettings& settings, const TBoardSettingField& key) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", GetBoardSetting(settings, key));
  return text;
}

// The settings list's keys, each group of one kind followed by the values it takes.
std::string SettingNamesHelp() {
  // The kind hint is added only after the last field of a run of one kind, so it depends on
  // kBoardSettingsInStoreOrder keeping fields of one kind next to each other; a kind split into
  // two runs gets its hint twice.
  std::string text;
  for (std::size_t i = 0; i < kBoardSettingsInStoreOrder.size(); ++i) {
    const TBoardSettingField& key = kBoardSettingsInStoreOrder[i];
    text += (i ? ", " : "") + std::string(key.key);
    const bool lastOfKind = i + 1 == kBoardSettingsInStoreOrder.size() ||
                            kBoardSettingsInStoreOrder[i + 1].kind != key.kind;
    if (lastOfKind)
      text += key.kind == Kind::Frequency ? " (\"100 MHz\", \"0.1 GHz\")" : " (0 or 1)";
  }
  return text;
}

// The raw positional words, read only when the command's plan is built.
struct TSettingsArgs {
  std::vector<std::string> words;
};

struct TLoadArgs {
  std::string path;
  std::optional<std::string> start;
  std::optional<std::string> channel;
};

struct TSaveArgs {
  std::string path;
  std::string comment = kNoCommentText;
};

}  // namespace

void TCommandSet::AddSettingsCommands(CLI::App& app) {
  {
    // The options write into the shared arguments while parsing, and the lambda below holds the
    // same pointer, so the storage outlives this block for both.
    auto args = std::make_shared<TSettingsArgs>();
    CLI::App* settings = app.add_subcommand(
        "settings", "Show the board settings, or set some: settings [show | set NAME VALUE ...]");
    settings->add_option("ARGS", args->words, "show, or set followed by NAME VALUE pairs");
    settings->footer("Names as in ./locals.ini: " + SettingNamesHelp() +
                     ".\nWhat is set is kept in ./locals.ini and given to the board at every "
                     "connection.");
    // All checks run here, as the plan is built, so a bad word throws TUsageError before the
    // planned action can reach session.wrapper.
    Add(settings, [args] {
      const std::vector<std::string>& words = args->words;
      // Only "settings" and "settings show" show; "show" with more words falls through and is
      // refused by the set check below.
      if (words.empty() || (words[0] == "show" && words.size() == 1)) {
        return TPlannedCommand{
            TLink::kNormal, [](TSession& session) {
              const TBoardSettings current = session.wrapper.GetSettings();
              // With --json there is one object whose members follow the store order, each value
              // at full precision.
              if (session.json) {
                session.out << "{";
                for (std::size_t i = 0; i < kBoardSettingsInStoreOrder.size(); ++i)
                  session.out << (i ? ", " : "") << JsonString(kBoardSettingsInStoreOrder[i].key)
                              << ": " << JsonValue(current, kBoardSettingsInStoreOrder[i]);
                session.out << "}\n";
                return;
              }
              for (const TBoardSettingField& key : kBoardSettingsInStoreOrder)
                session.out << key.key << " " << ShownValue(current, key) << "\n";
            }};
      }
      if (words[0] != "set")
        throw TUsageError("settings takes show or set, not '" + words[0] + "'");
      // There must be "set" plus whole pairs, so the count is odd and at least 3: "set a 1"
      // passes, while "set a" (2) and "set a 1 b" (4) are refused.
      if (words.size() < 3 || words.size() % 2 == 0)
        throw TUsageError("settings set takes NAME VALUE pairs");
      // Every pair is parsed before anything is applied, so one bad name or value leaves both the
      // board and the file untouched.
      std::vector<std::pair<const TBoardSettingField*, double>> changes;
      for (std::size_t i = 1; i < words.size(); i += 2) {
        const TBoardSettingField* key = FindBoardSettingField(words[i]);
        if (key == nullptr) throw TUsageError("no setting '" + words[i] + "'");
        double value = 0;
        if (key->kind == Kind::Frequency) {
          value = ParseFrequency(words[i + 1], key->key);
          // The negated comparison also refuses NaN, which "value <= 0" would let through.
          if (!(value > 0)) throw TUsageError("invalid clock_freq '" + words[i + 1] + "': above 0");
        } else {
          value = ParseSwitch(words[i + 1], key->key);
        }
        // A name given twice is kept twice and applied in order, so its last value is the one that
        // stays.
        changes.emplace_back(key, value);
      }
      // Each change goes to the board and to session.stored in turn, and the file is written once
      // after the loop; if a SetSetting call throws, the changes before it are on the board but
      // not in the file.
      return TPlannedCommand{TLink::kNormal, [changes](TSession& session) {
                               for (const auto& [key, value] : changes) {
                                 session.wrapper.SetSetting(*key, value);
                                 SetBoardSetting(session.stored, *key, value);
                               }
                               StoreSettings(session.settingsFile, session.stored);
                             }};
    });
  }
  {
    auto args = std::make_shared<TLoadArgs>();
    CLI::App* load = app.add_subcommand(
        "load-config",
        "Give the board the settings of a configuration file; optionally start a mode");
    load->add_option("FILE.ebs", args->path, "The configuration file")->required();
    load->add_option("--start", args->start,
                     "harmonic, modulation or lfm, with that channel's data");
    load->add_option("--channel", args->channel, "Channel 1 or 2 of --start");
    Add(load, [args] {
      // --start and --channel must come together or not at all.
      if (args->start.has_value() != args->channel.has_value())
        throw TUsageError("--start and --channel go together");
      const std::string mode = args->start.value_or("");
      if (args->start && mode != "harmonic" && mode != "modulation" && mode != "lfm")
        throw TUsageError("invalid --start '" + mode + "': harmonic, modulation or lfm");
      // Without --start the channel is 0 and the mode is empty, so the action below only applies
      // the settings.
      const int channel = args->channel ? ParseChannel(*args->channel) : 0;
      // The whole file is read before the board is touched.
      auto config = std::make_shared<TConfiguration>();
      LoadConfigurationFile(args->path,
                            {{},
                             [&](const TBoardSettings& options) { config->options = options; },
                             [&](int c, const TChannelConfiguration& block) {
                               config->channels[static_cast<std::size_t>(c)] = block;
                             }});
      return TPlannedCommand{TLink::kNormal, [config, mode, channel](TSession& session) {
                               // The board gets the settings first, then session.stored and
                               // ./locals.ini, so the file records what the board was given.
                               session.wrapper.ApplySettings(config->options);
                               session.stored = config->options;
                               StoreSettings(session.settingsFile, session.stored);
                               const TChannelConfiguration& data =
                                   config->channels[static_cast<std::size_t>(channel)];
                               // The mode was checked against these three names, so at most one
                               // start runs.
                               if (mode == "harmonic")
                                 session.wrapper.StartHarmonic(MakeHarmonicTask(data, channel));
                               if (mode == "modulation")
                                 session.wrapper.StartModulation(MakeModulationTask(data, channel));
                               if (mode == "lfm")
                                 session.wrapper.StartLfm(MakeLfmTask(data, channel));
                             }};
    });
  }
  {
    auto args = std::make_shared<TSaveArgs>();
    CLI::App* save = app.add_subcommand(
        "save-config", "Save the board's settings, with new channel data, as a configuration file");
    save->add_option("FILE.ebs", args->path, "The configuration file")->required();
    save->add_option("--comment", args->comment, "The file's comment")->capture_default_str();
    Add(save, [args] {
      // The path and comment are copied into the action, so it does not read args when it runs.
      const std::string path = args->path;
      const std::string comment = args->comment;
      return TPlannedCommand{TLink::kNormal, [path, comment](TSession& session) {
                               TConfiguration config;
                               config.comment = comment;
                               // The settings come from the board, not from session.stored, and
                               // both channels get default data rather than the board's.
                               config.options = session.wrapper.GetSettings();
                               for (auto& channel : config.channels)
                                 channel = DefaultChannelConfiguration();
                               SaveConfigurationFile(path, config);
                             }};
    });
  }
}

}  // namespace riradevir::cli
