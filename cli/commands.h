#pragma once
// The commands of the program. Parsing a command checks every argument and reads every file
// it names, and yields a planned command that only then works the board; so a wrong argument
// never leaves a board half set up.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "logic/board_settings.h"

namespace riradevir {
class TIOWrapper;
class TRegistersSet;
}  // namespace riradevir

namespace riradevir::cli {

// A wrong command line: exit status 2.
class TUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a command needs of the board.
enum class TLink {
  kNone,        // nothing (or only the list of boards)
  kNormal,      // a board running its firmware, connected with the clock test
  kBootloader,  // a board in its bootloader
};

struct TSession {
  TIOWrapper& wrapper;
  TRegistersSet& registers;
  std::ostream& out;
  bool json = false;
  bool terminal = false;
  // The settings file, and the settings it held, which the board was given at connection.
  std::filesystem::path settingsFile;
  TBoardSettings stored;
};

struct TPlannedCommand {
  TLink link = TLink::kNone;
  std::function<void(TSession&)> run;
};

// The subcommands of one command line, bound to their own argument storage. After the
// application parsed a line, Plan() turns the chosen subcommand into a planned command.
class TCommandSet {
 public:
  // withBatch: offer the `batch` subcommand (not inside a batch).
  TCommandSet(CLI::App& app, bool withBatch, std::istream& in);

  // Throws TUsageError when no subcommand was chosen.
  TPlannedCommand Plan() const;

 private:
  struct TEntry {
    CLI::App* app;
    std::function<TPlannedCommand()> plan;
  };
  void Add(CLI::App* app, std::function<TPlannedCommand()> plan) {
    entries_.push_back({app, std::move(plan)});
  }

  void AddBoardCommands(CLI::App& app);
  void AddRegisterCommands(CLI::App& app);
  void AddModeCommands(CLI::App& app);
  void AddSettingsCommands(CLI::App& app);
  void AddBatchCommand(CLI::App& app, std::istream& in);

  std::vector<TEntry> entries_;
};

// Plans every command of a batch text (one a line, `#` starts a comment) and returns one
// command that runs them in order. Errors carry "line N: ".
TPlannedCommand PlanBatch(std::istream& text);

}  // namespace riradevir::cli
