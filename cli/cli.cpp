/*
 * Runs the command-line program in two phases. The first builds the CLI11 parser from the global
 * options and the subcommand set, parses the arguments, chooses the message language and checks
 * the resulting plan against a copy of the stored settings. A mistake in this phase exits before a
 * USB backend is even chosen. The second phase sets the backend, emulation mode and event log,
 * then runs the plan on a session. RunPlan connects unless the plan needs no link, and disconnects
 * whether the plan succeeds or fails. CommandLineNames builds the same parser over an empty stream
 * to list which long options take a value.
 */
#include "cli/cli.h"

#include <iostream>
#include <optional>
#include <sstream>

#include "cli/arguments.h"
#include "cli/language.h"
#include "cli/settings_store.h"
#include "cli/subcommands.h"
#include "eventlog/event_log.h"
#include "logic/device_choice.h"
#include "logic/device_entry.h"
#include "logic/emulation_mode.h"
#include "logic/errors.h"
#include "logic/io_wrapper.h"
#include "logic/messages.h"
#include "logic/registers_set.h"
#include "logic/usb_backend.h"
#include "logic/usb_libusb_backend.h"
#include "logic/value_rules.h"
#include "riradevir_version.h"
#include "sim/startup_backend.h"
#include "sim/virtual_backend.h"
#include "sim/virtual_board_setting.h"

namespace riradevir::cli {
namespace {

constexpr char kDescription[] =
    "riradevir-cli: the evaluation board from the command line. Every command connects, does its "
    "work and disconnects; `batch` runs several on one connection.";

// CLI11 fills these fields during parsing. Each optional stays empty when its option is absent.
struct TGlobalOptions {
  std::optional<int> device;
  std::optional<std::string> serial;
  std::optional<std::string> virtualBoard;
  bool demo = false;
  std::optional<std::string> log;
  bool json = false;
  bool version = false;
  std::optional<std::string> language;
};

// Refuses a wrong event log set-up before anything runs; the run sets it up.
CLI::Validator LogSetupValue() {
  return CLI::Validator(
      [](std::string& setup) {
        try {
          CheckLogSetup(setup);
          return std::string();
        } catch (const std::exception& e) {
          return std::string(e.what());
        }
      },
      "");
}

void AddGlobalOptions(CLI::App& app, TGlobalOptions& options) {
  // UnsignedValue first turns "0x10" into "16"; UpTo then checks the decimal against 0..9999.
  app.add_option("--device", options.device, "The board's entry number, as `list` prints it")
      ->type_name("N")
      ->transform(UnsignedValue("device"))
      ->check(UpTo(9999));
  app.add_option("--serial", options.serial,
                 "The board with this serial number, as `list` prints it (it stays with the "
                 "board when cables move)")
      ->type_name("SERIAL")
      ->excludes("--device");
  // The {1} suffix makes a bare --virtual store "1", while --virtual=WORDS stores WORDS. When the
  // flag is absent, ChooseBackend keeps the start-up backend.
  app.add_flag(
      "--virtual{1}", options.virtualBoard,
      "The virtual board instead of real ones; WORDS as RIRADEVIR_VIRTUAL_BOARD takes them "
      "(--virtual=boot, --virtual=0x83,noclock)");
  app.add_flag("--demo", options.demo, "Demonstration mode: an emulated board, no USB");
  // The check runs at parse time, so a bad set-up is refused before InitEventLog or any board
  // traffic.
  app.add_option("--log", options.log, "Event log set-up (default: dest=file://Events.log)")
      ->type_name("SETUP")
      ->check(LogSetupValue());
  app.add_flag("--json", options.json, "Machine-readable output");
  app.add_option("--lang", options.language,
                 "Language of the program's own messages: ru or en (default: as the window "
                 "chooses it)")
      ->type_name("ru|en")
      ->check(CLI::IsMember({"ru", "en"}, CLI::ignore_case));
  app.add_flag("--version", options.version, "Print the version and exit");
}

std::shared_ptr<TUsbBackend> ChooseBackend(const TGlobalOptions& options) {
  if (!options.virtualBoard) return sim::MakeStartupUsbBackend();
  return sim::MakeVirtualUsbBackend(*options.virtualBoard);
}

void RunPlan(const TPlan& plan, TSession& session, const TGlobalOptions& options) {
  TIOWrapper& wrapper = session.wrapper;
  // A plan with no link runs without connecting and without applying the stored settings.
  if (plan.link == TLink::kNone) return plan.run(session);
  const int mode = plan.link == TLink::kBootloader ? kBootloaderMode : kNormalMode;
  // Given while disconnected, the stored settings reach the board as it connects.
  if (mode == kNormalMode) wrapper.ApplySettings(session.stored);
  // This call sits outside the try, so if choosing fails there is no connection to undo.
  const int number = ChooseDevice(wrapper, mode, options.device, options.serial);
  try {
    wrapper.Connect(number, mode);
    plan.run(session);
  } catch (...) {
    try {
      wrapper.Disconnect();
    } catch (const std::exception&) {
      // The first failure is the one to report.
    }
    throw;
  }
  // On success the disconnect sits outside the try, so its failure propagates as the command's own
  // error.
  wrapper.Disconnect();
}

// The whole command line: the program's options, which may also follow the subcommand, and the
// subcommands.
class TCommandLine {
 public:
  // Define registers the global options on `app` before the subcommand set is built from it. This
  // works because `app` and `options` are declared before `subcommands_` and are therefore
  // initialised first.
  explicit TCommandLine(std::istream& in) : subcommands_(Define(app, options), true, in) {
    // None or one subcommand is allowed, so "--version" alone parses.
    app.require_subcommand(0, 1);
    app.footer(
        "Registers by the names of the chip map (SEL_REG, LS_F1_LOW, dPh_HIGH) or id; "
        "channels 1 and 2. The options above may also follow the subcommand. Exit status: 0 "
        "success, 1 board or file error, 2 usage error.");
  }

  TPlan Plan() const { return subcommands_.Plan(); }

  CLI::App app{kDescription, "riradevir-cli"};
  TGlobalOptions options;

 private:
  static CLI::App& Define(CLI::App& app, TGlobalOptions& options) {
    AddGlobalOptions(app, options);
    // Subcommands inherit this: what they do not know, the program's options take.
    app.fallthrough();
    return app;
  }

  TSubcommandSet subcommands_;
};

}  // namespace

// The key "" holds the top-level options, and each subcommand's name holds its own. A name maps to
// true when its option takes at least one item.
TCommandLineNames CommandLineNames() {
  std::istringstream none;
  TCommandLine line(none);
  const auto longNames = [](const CLI::App& app) {
    std::map<std::string, bool> names;
    for (const CLI::Option* option : app.get_options())
      for (const std::string& name : option->get_lnames())
        names["--" + name] = option->get_items_expected_max() > 0;
    return names;
  };
  TCommandLineNames names;
  names[""] = longNames(line.app);
  for (const CLI::App* subcommand : line.app.get_subcommands({}))
    names[subcommand->get_name()] = longNames(*subcommand);
  return names;
}

int RunCli(const std::vector<std::string>& args, const TCliStreams& streams,
           std::shared_ptr<TUsbBackend> backend) {
  TCommandLine line(streams.in);
  CLI::App& app = line.app;
  const TGlobalOptions& options = line.options;

  TPlan plan;
  TBoardSettings stored;
  try {
    // CLI11's vector overload of parse takes the arguments in reverse order.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app.parse(reversed);
    if (options.version) {
      streams.out << "riradevir-cli " << kRiradevirVersion << "\n";
      return kExitSuccess;
    }
    SetCliLanguage(ChooseCliLanguage(options.language, kSettingsFileName));
    plan = line.Plan();
    // Every value against the settings the board will be given, before anything is sent.
    LoadStoredSettings(kSettingsFileName, stored);
    // The check works on a copy, so `stored` reaches the session unchanged.
    if (plan.check) {
      TBoardSettings settings = stored;
      plan.check(settings);
    }
  } catch (const CLI::CallForHelp&) {
    streams.out << app.help();
    return kExitSuccess;
  } catch (const CLI::CallForAllHelp&) {
    streams.out << app.help("", CLI::AppFormatMode::All);
    return kExitSuccess;
  } catch (const CLI::ParseError& e) {
    streams.err << e.what() << "\n";
    return kExitUsage;
  } catch (const TUsageError& e) {
    streams.err << e.what() << "\n";
    return kExitUsage;
  } catch (const TValueRangeError& e) {
    streams.err << SayError(e) << "\n";
    return kExitUsage;
  } catch (const std::exception& e) {
    // A file named on the command line could not be read; nothing reached the board.
    streams.err << SayError(e) << "\n";
    return kExitFailure;
  }

  try {
    // A backend handed in by the caller takes precedence over what the options choose.
    SetUsbBackend(backend ? backend : ChooseBackend(options));
    SetEmulationMode(options.demo);
    const auto wrapper = GetIOWrapper();
    // The event log is set up only when --log was given.
    if (options.log) InitEventLog("RiraDevir", *options.log);
    TSession session{*wrapper,         *GetRegistersSet(), streams.out, options.json,
                     streams.terminal, kSettingsFileName,  stored};
    RunPlan(plan, session, options);
  } catch (const TUsageError& e) {
    // Normal output is flushed first, so what a command already printed appears before the error
    // message.
    streams.out.flush();
    streams.err << e.what() << "\n";
    return kExitUsage;
  } catch (const std::exception& e) {
    streams.out.flush();
    streams.err << SayError(e) << "\n";
    return kExitFailure;
  }
  streams.out.flush();
  return kExitSuccess;
}

}  // namespace riradevir::cli
