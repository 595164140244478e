// The values of the shared table given to the command-line program, alone and as a line of a
// batch: taken, or refused with the rule's message (exit status 2) before any transfer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/support/cli_fixture.h"
#include "common/value_rule_cases.h"
#include "logic/channel_setup.h"
#include "logic/config_file.h"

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
    args.insert(args.end(),
                {"--profile", part("freq", "10 MHz") + ",0 deg," + part("amp", "100 %") + "," +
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

// A file holding a value no clock allows is a file error naming the file and the value; a
// start whose tone the file's own clock cannot make is refused as well; neither reaches the board.
TEST_F(ValueRulesFaces, AFileHoldingAnImpossibleValueIsRefusedBeforeAnythingIsSent) {
  TConfiguration scale;
  for (auto& channel : scale.channels) channel = ToConfiguration(TChannelSetup{});
  TConfiguration tone = scale;
  scale.channels[1].lfm.correctionScale = 16;
  tone.channels[0].profiles[0].frequency = 60.0;  // beyond half the file's 100 MHz clock
  SaveConfigurationFile(Dir() / "scale.ebs", scale);
  SaveConfigurationFile(Dir() / "tone.ebs", tone);
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"load-config", "scale.ebs"},
       "Файл конфигурации scale.ebs содержит недопустимое значение. Канал 2: Масштаб диапазона "
       "коррекции 16 вне допустимых пределов: от 0 до 15.\n"},
      {{"load-config", "tone.ebs", "--start", "harmonic", "--channel", "1"},
       "Файл конфигурации tone.ebs содержит недопустимое значение. Частота 60 MHz вне допустимых "
       "пределов: от 0 MHz и меньше 50 MHz при тактовой частоте 100 MHz.\n"},
      {{"batch", "-"},
       "line 2: Файл конфигурации tone.ebs содержит недопустимое значение. Частота 60 MHz вне "
       "допустимых пределов: от 0 MHz и меньше 50 MHz при тактовой частоте 100 MHz.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const TCliResult result =
        Run(c.args, "write SEL_REG 1\nload-config tone.ebs --start harmonic --channel 1\n");
    EXPECT_EQ(result.status, cli::kExitFailure);
    EXPECT_EQ(result.err, c.message);
    EXPECT_EQ(TransfersOfLastRun(), 0u);
  }
  // The same tone file loads without a start: the clock in use decides when a mode starts.
  EXPECT_EQ(Run({"load-config", "tone.ebs"}).status, cli::kExitSuccess);
}

}  // namespace
}  // namespace riradevir
