#pragma once
// The subcommands of the program. The parser checks every argument through its validators;
// a subcommand's planning function then reads every file it names and yields a plan that only
// then works the board; so a wrong argument never leaves a board half set up.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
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

// What a subcommand needs of the board.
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

// A checked subcommand, ready to work the board.
struct TPlan {
  TPlan() = default;
  TPlan(TLink link, std::function<void(TSession&)> run,
        std::function<void(TBoardSettings&)> check = {})
      : link(link), run(std::move(run)), check(std::move(check)) {}

  TLink link = TLink::kNone;
  std::function<void(TSession&)> run;
  // Checks the values the plan will send against the board settings it will meet (the
  // clock), and changes those settings as the plan will; it sends nothing. Runs before the
  // board is touched (a batch checks every line in order first). A refusal is a
  // TValueRangeError (exit status 2). Empty: nothing depends on the settings.
  std::function<void(TBoardSettings&)> check;
};

// The subcommands of one command line, bound to their own argument storage. After the
// application parsed a line, Plan() turns the chosen subcommand into a plan.
class TSubcommandSet {
 public:
  // withBatch: offer the `batch` subcommand (not inside a batch).
  TSubcommandSet(CLI::App& app, bool withBatch, std::istream& in);

  // Throws TUsageError when no subcommand was chosen.
  TPlan Plan() const;

  // A subcommand `name` of `app`: `define` adds its options, bound into arguments that start
  // as `initial`; `plan` turns them, once parsed, into a plan.
  template <typename TArgs>
  void Add(CLI::App& app, const std::string& name, const std::string& description, TArgs initial,
           void (*define)(CLI::App&, TArgs&), TPlan (*plan)(const TArgs&)) {
    auto args = std::make_shared<TArgs>(std::move(initial));
    CLI::App* subcommand = app.add_subcommand(name, description);
    define(*subcommand, *args);
    entries_.push_back({subcommand, [args, plan] { return plan(*args); }});
  }

 private:
  struct TEntry {
    CLI::App* app;
    std::function<TPlan()> plan;
  };
  std::vector<TEntry> entries_;
};

// The groups of subcommands, one file each.
void AddBoardSubcommands(TSubcommandSet& set, CLI::App& app);     // list, info, update-firmware
void AddRegisterSubcommands(TSubcommandSet& set, CLI::App& app);  // read, write, field, dump,
                                                                  // restore
void AddModeSubcommands(TSubcommandSet& set, CLI::App& app);      // harmonic, modulation, lfm, stop
void AddSettingsSubcommands(TSubcommandSet& set, CLI::App& app);  // settings, load/save-config
void AddExportSubcommands(TSubcommandSet& set, CLI::App& app);    // export

// A configuration file that could not be taken, as the user is told of it: a file error naming
// the file (also for a value out of range in it).
[[noreturn]] void ThrowConfigurationFileError(const std::string& path, const std::exception& e);

// Refuses, as the parser does, an option of pairs that was given an odd number of words (the
// parser would pad the last pair with an empty text).
void RequireWholePairs(CLI::App& app, CLI::Option* pairs);

// Plans every subcommand of a batch text (one a line, a word starting with `#` starts a
// comment) and returns one plan that runs them in order and checks them in order. Errors carry
// "line N: ".
TPlan PlanBatch(std::istream& text);

}  // namespace riradevir::cli
