#include "cli/cli.h"

#include <iostream>
#include <optional>

#include "cli/commands.h"
#include "cli/settings_store.h"
#include "eventlog/event_log.h"
#include "logic/device_entry.h"
#include "logic/emulation_mode.h"
#include "logic/errors.h"
#include "logic/io_wrapper.h"
#include "logic/messages.h"
#include "logic/registers_set.h"
#include "logic/usb_backend.h"
#include "logic/usb_libusb_backend.h"
#include "riradevir_version.h"
#include "sim/startup_backend.h"
#include "sim/virtual_backend.h"
#include "sim/virtual_board_setting.h"

namespace riradevir::cli {
namespace {

constexpr char kDescription[] =
    "riradevir-cli: the evaluation board from the command line. Every command connects, does its "
    "work and disconnects; `batch` runs several on one connection.";

struct TGlobalOptions {
  std::optional<int> device;
  std::optional<std::string> virtualBoard;
  bool demo = false;
  std::optional<std::string> log;
  bool json = false;
  bool version = false;
};

void AddGlobalOptions(CLI::App& app, TGlobalOptions& options) {
  app.add_option("--device", options.device, "The board's entry number, as `list` prints it")
      ->check(CLI::Range(0, 9999));
  app.add_flag(
      "--virtual{1}", options.virtualBoard,
      "The virtual board instead of real ones; WORDS as RIRADEVIR_VIRTUAL_BOARD takes them "
      "(--virtual=boot, --virtual=0x83,noclock)");
  app.add_flag("--demo", options.demo, "Demonstration mode: an emulated board, no USB");
  app.add_option("--log", options.log, "Event log set-up (default: dest=file://Events.log)");
  app.add_flag("--json", options.json, "Machine-readable output");
  app.add_flag("--version", options.version, "Print the version and exit");
}

std::shared_ptr<TUsbBackend> ChooseBackend(const TGlobalOptions& options) {
  if (!options.virtualBoard) return sim::MakeStartupUsbBackend();
  const auto config = sim::ParseVirtualBoardSetting(*options.virtualBoard);
  if (!config) return MakeLibusbBackend();
  auto boards = std::make_shared<sim::TVirtualUsbBackend>();
  boards->AddBoard(*config);
  return boards;
}

// The board to open: the one asked for, or the first of its kind.
int ChooseDevice(TIOWrapper& wrapper, int mode, const std::optional<int>& device) {
  const auto entries = wrapper.GetDeviceEntries(mode);
  const std::string kind = mode == kBootloaderMode ? " в режиме обновления микропрограммы" : "";
  if (device) {
    for (const auto& entry : entries)
      if (entry.deviceNumber == static_cast<std::uint32_t>(*device)) return *device;
    throw std::runtime_error("Нет отладочной платы" + kind + " с номером " +
                             std::to_string(*device) + ".");
  }
  if (entries.empty()) {
    if (mode == kBootloaderMode) throw std::runtime_error("Нет отладочной платы" + kind + ".");
    throw std::runtime_error(kBoardMissingMessage);
  }
  return static_cast<int>(entries.front().deviceNumber);
}

void RunPlanned(const TPlannedCommand& command, TSession& session,
                const std::optional<int>& device) {
  TIOWrapper& wrapper = session.wrapper;
  if (command.link == TLink::kNone) return command.run(session);
  const int mode = command.link == TLink::kBootloader ? kBootloaderMode : kNormalMode;
  // Given while disconnected, the stored settings reach the board as it connects.
  if (mode == kNormalMode) wrapper.ApplySettings(session.stored);
  const int number = ChooseDevice(wrapper, mode, device);
  try {
    wrapper.Connect(number, mode);
    command.run(session);
  } catch (...) {
    try {
      wrapper.Disconnect();
    } catch (const std::exception&) {
      // The first failure is the one to report.
    }
    throw;
  }
  wrapper.Disconnect();
}

}  // namespace

int RunCli(const std::vector<std::string>& args, const TCliStreams& streams,
           std::shared_ptr<TUsbBackend> backend) {
  CLI::App app(kDescription, "riradevir-cli");
  TGlobalOptions options;
  AddGlobalOptions(app, options);
  TCommandSet commands(app, true, streams.in);
  app.require_subcommand(0, 1);
  app.footer(
      "Registers by the names of the chip map (SEL_REG, LS_F1_LOW, dPh_HIGH) or id; "
      "channels 1 and 2. Exit status: 0 success, 1 board or file error, 2 usage error.");

  TPlannedCommand planned;
  try {
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app.parse(reversed);
    if (options.version) {
      streams.out << "riradevir-cli " << kRiradevirVersion << "\n";
      return kExitSuccess;
    }
    if (options.log) {
      // Set up once here only to refuse a wrong set-up string before anything runs.
      try {
        InitEventLog("RiraDevir", *options.log);
      } catch (const std::exception& e) {
        throw TUsageError("--log: " + std::string(e.what()));
      }
    }
    planned = commands.Plan();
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
  } catch (const std::exception& e) {
    // A file named on the command line could not be read; nothing reached the board.
    streams.err << UserErrorText(e) << "\n";
    return kExitFailure;
  }

  try {
    SetUsbBackend(backend ? backend : ChooseBackend(options));
    SetEmulationMode(options.demo);
    const auto wrapper = GetIOWrapper();
    if (options.log) InitEventLog("RiraDevir", *options.log);
    TSession session{*wrapper,         *GetRegistersSet(), streams.out, options.json,
                     streams.terminal, kSettingsFileName,  {}};
    LoadStoredSettings(session.settingsFile, session.stored);
    RunPlanned(planned, session, options.device);
  } catch (const TUsageError& e) {
    streams.out.flush();
    streams.err << e.what() << "\n";
    return kExitUsage;
  } catch (const std::exception& e) {
    streams.out.flush();
    streams.err << UserErrorText(e) << "\n";
    return kExitFailure;
  }
  streams.out.flush();
  return kExitSuccess;
}

}  // namespace riradevir::cli
