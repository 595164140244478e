#include "cli/subcommands.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "cli/language.h"
#include "logic/errors.h"
#include "logic/message.h"
#include "logic/messages.h"
#include "logic/value_rules.h"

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

// The line up to its comment: an unquoted `#` at the start of a word ("#1 bench" in quotes is a
// word of its own).
std::string WithoutComment(const std::string& line) {
  char quote = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
      return line.substr(0, i);
    }
  }
  return line;
}

// The words of a batch line as a shell would give them: blanks separate them, quotes group, and
// `--name="a b"` is one word; an unquoted word that starts with `#` starts a comment.
std::vector<std::string> LineWords(const std::string& text) {
  std::string line = WithoutComment(text);
  if (line.find('=') != std::string::npos)
    line = CLI::detail::find_and_modify(line, "=", CLI::detail::escape_detect);
  return CLI::detail::split_up(line);
}

TPlan PlanLine(const std::vector<std::string>& words) {
  CLI::App app;
  app.set_help_flag();  // help is no subcommand of a batch
  std::istringstream none;
  TSubcommandSet subcommands(app, false, none);
  app.require_subcommand(1, 1);
  std::vector<std::string> reversed(words.rbegin(), words.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    throw TUsageError(e.what());
  }
  return subcommands.Plan();
}

struct TBatchArgs {
  std::string path;
  std::istream* in = nullptr;  // for `batch -`
};

void DefineBatch(CLI::App& batch, TBatchArgs& args) {
  batch.add_option("FILE", args.path, "The commands; # starts a comment")->required();
  batch.footer(
      "Every line is checked before the first one runs; the run stops at the first line that "
      "fails, naming it.");
}

TPlan PlanBatchFile(const TBatchArgs& args) {
  if (args.path == "-") return PlanBatch(*args.in);
  std::ifstream file(args.path);
  // A folder opens as a stream that reads nothing: refused as a file that cannot be opened.
  if (!file || std::filesystem::is_directory(args.path))
    throw TUserError(FileFailure(kFileOpenMessage, args.path, file ? EISDIR : errno));
  return PlanBatch(file);
}

void RunLines(const std::vector<std::pair<int, TPlan>>& lines, TSession& session) {
  for (const auto& [number, plan] : lines) {
    try {
      plan.run(session);
    } catch (const std::exception& e) {
      session.out.flush();
      throw TBatchFailure(LinePrefix(number) + SayError(e));
    }
  }
}

// Every line's values against the settings the lines before it leave.
void CheckLines(const std::vector<std::pair<int, TPlan>>& lines, TBoardSettings& settings) {
  for (const auto& [number, plan] : lines) {
    if (!plan.check) continue;
    try {
      plan.check(settings);
    } catch (const TValueRangeError& e) {
      throw TUsageError(LinePrefix(number) + SayError(e));
    } catch (const std::exception& e) {
      throw TBatchFailure(LinePrefix(number) + SayError(e));  // a file the line names
    }
  }
}

}  // namespace

TSubcommandSet::TSubcommandSet(CLI::App& app, bool withBatch, std::istream& in) {
  AddBoardSubcommands(*this, app);
  AddRegisterSubcommands(*this, app);
  AddModeSubcommands(*this, app);
  AddSettingsSubcommands(*this, app);
  AddExportSubcommands(*this, app);
  if (withBatch)
    Add(app, "batch",
        "Run commands from a file (- for standard input), one a line, on one connection",
        TBatchArgs{{}, &in}, DefineBatch, PlanBatchFile);
}

TPlan TSubcommandSet::Plan() const {
  for (const TEntry& entry : entries_)
    if (entry.app->parsed()) return entry.plan();
  throw TUsageError("a command is required (see --help)");
}

void RequireWholePairs(CLI::App& app, CLI::Option* pairs) {
  app.callback([pairs] {
    const std::size_t words = pairs->results().size();
    if (words % 2 != 0)
      throw CLI::ValidationError(
          pairs->get_name(),
          "expected pairs of " + pairs->get_name() + ", got " + std::to_string(words) + " words");
  });
}

TPlan PlanBatch(std::istream& text) {
  std::vector<std::pair<int, TPlan>> lines;
  TLink link = TLink::kNone;
  int number = 0;
  for (std::string line; std::getline(text, line);) {
    ++number;
    try {
      const std::vector<std::string> words = LineWords(line);
      if (words.empty()) continue;
      TPlan plan = PlanLine(words);
      if (plan.link != TLink::kNone) {
        if (link != TLink::kNone && link != plan.link)
          throw TUsageError(
              "a batch works a board either in its bootloader or running its firmware");
        link = plan.link;
      }
      lines.emplace_back(number, std::move(plan));
    } catch (const TUsageError& e) {
      throw TUsageError(LinePrefix(number) + e.what());
    } catch (const TValueRangeError& e) {
      throw TUsageError(LinePrefix(number) + SayError(e));
    } catch (const std::exception& e) {
      throw TBatchFailure(LinePrefix(number) + SayError(e));
    }
  }
  auto shared = std::make_shared<const std::vector<std::pair<int, TPlan>>>(std::move(lines));
  return TPlan{link, [shared](TSession& session) { RunLines(*shared, session); },
               [shared](TBoardSettings& settings) { CheckLines(*shared, settings); }};
}

}  // namespace riradevir::cli
