/*
 * Collects every subcommand of one command line into a TCommandSet. Once the application has
 * parsed the line, it hands back the planned command of the single subcommand that was chosen. The
 * batch subcommand reads a text and plans each of its lines through a fresh application that has
 * no batch. It joins the results into one planned command that runs them in order on one session.
 * All planning, and with it every usage error and every file read, happens before anything runs. A
 * batch line that fails, whether in planning or in running, is reported with its line number.
 */
#include "cli/commands.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include "cli/arguments.h"
#include "logic/errors.h"

namespace riradevir::cli {
namespace {

// A failure while a batch runs: exit status 1, the message already carries the line.
class TBatchFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string LinePrefix(int line) {
  return "line " + std::to_string(line) + ": ";
}

// Parses one batch line as a command line of its own; CLI11's vector form of parse expects the
// arguments in reverse order, hence the reversed copy. The set is built without batch, so a nested
// batch line is a usage error, and the empty stream it is given is never read.
TPlannedCommand PlanLine(const std::vector<std::string>& words, std::istream& in) {
  CLI::App app;
  app.set_help_flag();  // help is no command of a batch
  TCommandSet commands(app, false, in);
  app.require_subcommand(1, 1);
  std::vector<std::string> reversed(words.rbegin(), words.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    throw TUsageError(e.what());
  }
  return commands.Plan();
}

}  // namespace

TCommandSet::TCommandSet(CLI::App& app, bool withBatch, std::istream& in) {
  AddBoardCommands(app);
  AddRegisterCommands(app);
  AddModeCommands(app);
  AddSettingsCommands(app);
  if (withBatch) AddBatchCommand(app, in);
}

// Entries are checked in the order they were added; the first whose subcommand was parsed is
// planned, and that runs its argument checks and file reads now.
TPlannedCommand TCommandSet::Plan() const {
  for (const TEntry& entry : entries_)
    if (entry.app->parsed()) return entry.plan();
  throw TUsageError("a command is required (see --help)");
}

void TCommandSet::AddBatchCommand(CLI::App& app, std::istream& in) {
  // The path lives in a shared string, so the option CLI11 fills and the planning lambda see the
  // same storage after the parse.
  auto path = std::make_shared<std::string>();
  CLI::App* batch = app.add_subcommand(
      "batch", "Run commands from a file (- for standard input), one a line, on one connection");
  batch->add_option("FILE", *path, "The commands; # starts a comment")->required();
  batch->footer(
      "Every line is checked before the first one runs; the run stops at the first line that "
      "fails, naming it.");
  // The stream is held by reference, so it must outlive planning; a path of - reads from it
  // instead of a file.
  Add(batch, [path, &in] {
    if (*path == "-") return PlanBatch(in);
    std::ifstream file(*path);
    if (!file) throw std::runtime_error("Не удалось открыть файл: " + *path);
    return PlanBatch(file);
  });
}

TPlannedCommand PlanBatch(std::istream& text) {
  std::vector<std::pair<int, TPlannedCommand>> lines;
  TLink link = TLink::kNone;
  std::istringstream none;
  int number = 0;
  // Line numbers count every line, blank and comment ones too, so a reported number matches the
  // file.
  for (std::string line; std::getline(text, line);) {
    ++number;
    try {
      const std::vector<std::string> words = SplitWords(line);
      if (words.empty()) continue;
      TPlannedCommand command = PlanLine(words, none);
      if (command.link != TLink::kNone) {
        if (link != TLink::kNone && link != command.link)
          throw TUsageError(
              "a batch works a board either in its bootloader or running its firmware");
        link = command.link;
      }
      lines.emplace_back(number, std::move(command));
    } catch (const TUsageError& e) {
      throw TUsageError(LinePrefix(number) + e.what());
    } catch (const std::exception& e) {
      throw TBatchFailure(LinePrefix(number) + UserErrorText(e));
    }
  }
  // The planned batch needs the board that its linked lines agree on, or nothing when none of them
  // needs one; lines run in file order, and the first that throws stops the rest.
  return TPlannedCommand{link, [lines = std::move(lines)](TSession& session) {
                           for (const auto& [number, command] : lines) {
                             try {
                               command.run(session);
                             } catch (const std::exception& e) {
                               // Output of the lines already run is flushed before the error is
                               // raised, so it appears ahead of the message.
                               session.out.flush();
                               throw TBatchFailure(LinePrefix(number) + UserErrorText(e));
                             }
                           }
                         }};
}

}  // namespace riradevir::cli
