// The values of the shared table given to the command-line program, alone and as a line of a
// batch: taken, or refused with the rule's message (exit status 2) before any transfer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/support/cli_fixture.h"
#include "common/value_rule_cases.h"

namespace riradevir {
namespace {

using testing::CliTest;
using ::testing::HasSubstr;
using testing::TCliResult;
using testing::TValueRuleCase;

// The command line that gives the case's value, everything else as a new channel has it.
std::vector<std::string> CommandOf(const TValueRuleCase& c) {
  if (c.mode == "write") return {"write", c.param, c.value};
  std::vector<std::string> args{c.mode, "--channel", "1"};
  if (c.mode == "harmonic") {
    args.insert(args.end(), {"--freq", c.param == "freq" ? c.value : "10 MHz"});
    if (c.param != "freq") args.insert(args.end(), {"--" + c.param, c.value});
  } else if (c.mode == "modulation") {
    const auto part = [&](const char* name, const char* otherwise) {
      return c.param == name ? c.value : std::string(otherwise);
    };
    args.insert(args.end(), {"--profile", part("freq", "10 MHz") + ",0 deg," +
                                              part("amp", "100 %") + "," +
                                              part("duration", "300 us")});
  } else {
    std::string option = "--" + c.param;
    for (char& ch : option)
      if (ch == '_') ch = '-';
    args.insert(args.end(), {option, c.value});
  }
  return args;
}

std::string BatchLine(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "\"" : " \"") + word + "\"";
  return line + "\n";
}

class ValueRulesFaces : public CliTest {};

TEST_F(ValueRulesFaces, TheProgramTakesAndRefusesAsTheTableSays) {
  for (const TValueRuleCase& c : testing::ValueRuleCases()) {
    SCOPED_TRACE(c.Name());
    const std::vector<std::string> command = CommandOf(c);
    TCliResult alone = Run(command);
    TCliResult batch = Run({"batch", "-"}, "write SEL_REG 0x0102\n" + BatchLine(command));
    if (!c.refused) {
      EXPECT_EQ(alone.status, cli::kExitSuccess) << alone.err;
      EXPECT_EQ(batch.status, cli::kExitSuccess) << batch.err;
      continue;
    }
    EXPECT_EQ(alone.status, cli::kExitUsage);
    EXPECT_THAT(alone.err, HasSubstr(*c.refused));
    EXPECT_EQ(alone.out, "");
    // The batch is refused before its first line runs.
    EXPECT_EQ(batch.status, cli::kExitUsage);
    EXPECT_THAT(batch.err, HasSubstr("line 2: "));
    EXPECT_THAT(batch.err, HasSubstr(*c.refused));
    EXPECT_EQ(TransfersOfLastRun(), 0u);
  }
}

}  // namespace
}  // namespace riradevir
