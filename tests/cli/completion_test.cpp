// The bash completion against the parser's own definition: every subcommand and option it
// offers exists and every one that exists is offered, the program's options after the
// subcommand too; after an option that takes a value it offers no option names (a value may
// start with "-": "-6 dB"); and the program's options with values before the subcommand do
// not hide the subcommand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "cli/cli.h"
#include "common/temp_dir.h"

namespace riradevir {
namespace {

using Words = std::vector<std::string>;
using Names = std::set<std::string>;

// Runs the completion once for each line of words (the program name first, the word being
// completed last) in one bash, in an empty folder; returns the words offered for each.
std::vector<Names> Complete(const std::vector<Words>& queries) {
  testing::TTempDir dir;
  const auto script = dir.Path() / "queries.sh";
  {
    std::ofstream out(script);
    out << "source '" << RIRADEVIR_CLI_COMPLETION << "'\n"
        << "offer() { COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); COMPREPLY=();"
           " _riradevir_cli; echo \"${COMPREPLY[*]}\"; }\n"
        << "cd '" << dir.Path().string() << "'\n";
    for (const Words& words : queries) {
      out << "offer";
      for (const std::string& word : words) out << " '" << word << "'";
      out << "\n";
    }
  }
  std::vector<Names> offered;
  FILE* bash = popen(("bash '" + script.string() + "'").c_str(), "r");
  if (bash == nullptr) return offered;
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, bash)) > 0;) text.append(buffer, n);
  pclose(bash);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    Names names;
    for (std::string word; words >> word;) names.insert(word);
    offered.push_back(names);
  }
  return offered;
}

Names Keys(const std::map<std::string, bool>& options) {
  Names names;
  for (const auto& [name, unused] : options) names.insert(name);
  return names;
}

Names OptionNames(const Names& words) {
  Names names;
  for (const std::string& word : words)
    if (word.starts_with("--")) names.insert(word);
  return names;
}

TEST(Completion, OffersEverySubcommandAndOptionThatExistsAndNothingElse) {
  const cli::TCommandLineNames defined = cli::CommandLineNames();
  const auto& program = defined.at("");

  std::vector<Words> queries{{"riradevir-cli", ""}};
  Names expectedTop = Keys(program);
  std::vector<std::pair<std::string, Names>> expected{{"", {}}};
  for (const auto& [subcommand, options] : defined) {
    if (subcommand.empty()) continue;
    expectedTop.insert(subcommand);
    queries.push_back({"riradevir-cli", subcommand, "--"});
    Names all = Keys(options);
    all.merge(Keys(program));
    expected.emplace_back(subcommand, all);
  }
  expected[0].second = expectedTop;

  const std::vector<Names> offered = Complete(queries);
  ASSERT_EQ(offered.size(), queries.size());
  for (std::size_t i = 0; i < queries.size(); ++i)
    EXPECT_EQ(offered[i], expected[i].second) << "after \"" << expected[i].first << "\"";
}

TEST(Completion, AValueIsNeverCompletedWithOptionNames) {
  const cli::TCommandLineNames defined = cli::CommandLineNames();
  std::vector<Words> queries;
  for (const auto& [subcommand, options] : defined) {
    for (const auto& [option, takesValue] : options) {
      if (!takesValue) continue;
      if (subcommand.empty())
        queries.push_back({"riradevir-cli", option, "-"});
      else
        queries.push_back({"riradevir-cli", subcommand, option, "-"});
    }
  }
  ASSERT_GT(queries.size(), 40u);
  const std::vector<Names> offered = Complete(queries);
  ASSERT_EQ(offered.size(), queries.size());
  for (std::size_t i = 0; i < queries.size(); ++i)
    EXPECT_THAT(OptionNames(offered[i]), ::testing::IsEmpty())
        << queries[i][1] << " " << queries[i][queries[i].size() - 2];
}

TEST(Completion, FindsTheSubcommandAfterTheProgramsOptionsWithValues) {
  const cli::TCommandLineNames defined = cli::CommandLineNames();
  std::vector<Words> queries;
  for (const auto& [option, takesValue] : defined.at(""))
    queries.push_back(takesValue ? Words{"riradevir-cli", option, "1", "dump", "--"}
                                 : Words{"riradevir-cli", option, "dump", "--"});
  const std::vector<Names> offered = Complete(queries);
  ASSERT_EQ(offered.size(), queries.size());
  for (std::size_t i = 0; i < queries.size(); ++i)
    EXPECT_TRUE(offered[i].contains("--changed-since")) << queries[i][1];
}

}  // namespace
}  // namespace riradevir
