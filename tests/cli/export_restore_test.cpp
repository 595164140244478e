// export and restore run in process: the exported batch of `write` lines replayed by the program
// on a fresh board gives the state the configuration gives; a snapshot put back after a series
// of changes gives the first dump again; what the board will not take, or a snapshot the chip
// map does not allow, is reported.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/cli.h"
#include "cli/support/cli_fixture.h"
#include "logic/channel_setup.h"
#include "logic/config_file.h"

namespace riradevir {
namespace {

using testing::CliTest;
using ::testing::HasSubstr;
using testing::TCliResult;

class ExportRestore : public CliTest {
 protected:
  std::string Dump() {
    const TCliResult dump = Run({"dump", "--json"});
    EXPECT_EQ(dump.status, 0) << dump.err;
    return dump.out;
  }
  // The fixture's board replaced by a freshly powered one.
  void FreshBoard() {
    backend = std::make_shared<sim::TVirtualUsbBackend>();
    board = backend->AddBoard();
    ExchangeUsbBackend(backend);
  }
};

TEST_F(ExportRestore, ABatchReplayedOnAFreshBoardGivesTheConfigurationsState) {
  TConfiguration config;
  config.options.clockFreq = 400.0;
  config.options.dacEnabled = {1, 1};
  TChannelSetup second;
  second.profiles[0].frequency = 17.25;
  second.lfm.deviation2 = 5.0;
  config.channels = {ToConfiguration(TChannelSetup{}), ToConfiguration(second)};
  SaveConfigurationFile(Dir() / "setup.ebs", config);

  const std::vector<std::vector<std::string>> starts = {
      {}, {"--start", "harmonic", "--channel", "2"}, {"--start", "lfm", "--channel", "2"}};
  for (const auto& start : starts) {
    SCOPED_TRACE(start.empty() ? "no start" : start[1]);
    std::vector<std::string> exportArgs{"export", "setup.ebs", "--format",
                                        "batch",  "-o",        "setup.batch"};
    exportArgs.insert(exportArgs.end(), start.begin(), start.end());
    const TCliResult exported = Run(exportArgs);
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(TransfersOfLastRun(), 0u);  // no board is needed

    FreshBoard();
    std::vector<std::string> loadArgs{"load-config", "setup.ebs"};
    loadArgs.insert(loadArgs.end(), start.begin(), start.end());
    ASSERT_EQ(Run(loadArgs).status, 0);
    const std::string loaded = Dump();

    FreshBoard();
    const TCliResult replayed = Run({"batch", "setup.batch"});
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(Dump(), loaded);
  }
}

TEST_F(ExportRestore, ExportWritesEachFormatAndRefusesWhatTheRulesRefuse) {
  const TCliResult header = Run({"export", "--start", "lfm", "--channel", "1", "--lang", "en"});
  EXPECT_EQ(header.status, 0) << header.err;
  EXPECT_THAT(header.out, HasSubstr("static const riradevir_write_t riradevir_writes"));
  EXPECT_THAT(header.out, HasSubstr("Channel 1: LFM"));

  const TCliResult text = Run({"export", "--format", "text"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_THAT(text.out, HasSubstr("\n0x0002 0x0001  # SEL_REG\n"));

  // A tone above what the file's clock makes: a file error, and no file is written.
  TConfiguration config;
  config.options.clockFreq = 10.0;
  config.channels = {ToConfiguration(TChannelSetup{}), ToConfiguration(TChannelSetup{})};
  SaveConfigurationFile(Dir() / "slow.ebs", config);
  const TCliResult refused =
      Run({"export", "slow.ebs", "--start", "harmonic", "--channel", "1", "-o", "slow.h"});
  EXPECT_EQ(refused.status, cli::kExitFailure);
  EXPECT_THAT(refused.err, HasSubstr("slow.ebs"));
  EXPECT_FALSE(std::filesystem::exists(Dir() / "slow.h"));
}

TEST_F(ExportRestore, RestoreGivesBackTheDumpAfterASeriesOfChanges) {
  ASSERT_EQ(Run({"harmonic", "--channel", "1", "--freq", "12 MHz"}).status, 0);
  const std::string before = Dump();
  WriteFile("snapshot.json", before);
  const TCliResult changed = Run({"batch", "-"},
                                 "lfm --channel 2 --deviation1 '3 MHz'\n"
                                 "harmonic --channel 1 --freq '31 MHz' --profile 7\n"
                                 "write ROUTE 0xF3 TC_H 0x12\n"
                                 "write Ph 0x2222 --channel 1 --profile all\n"
                                 "field set LINK on 1\n");
  ASSERT_EQ(changed.status, 0) << changed.err;
  ASSERT_NE(Dump(), before);

  const TCliResult restored = Run({"restore", "snapshot.json"});
  EXPECT_EQ(restored.status, 0) << restored.err;
  EXPECT_THAT(restored.out, HasSubstr("не приняли значение: 0."));
  EXPECT_EQ(Dump(), before);

  // The table form of a dump is a snapshot as well; nothing differs now.
  WriteFile("snapshot.txt", Run({"dump"}).out);
  const TCliResult again = Run({"restore", "snapshot.txt", "--json"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_THAT(again.out, HasSubstr("\"written\":0"));
}

TEST_F(ExportRestore, RestoreReportsARegisterTheBoardWillNotChange) {
  WriteFile("snapshot.json", Dump());
  ASSERT_EQ(Run({"write", "Mul", "0x0777", "--channel", "2", "--profile", "9"}).status, 0);
  board->SetStuckRegisters({0x2495});  // Mul of channel 2, profile 9

  const TCliResult restored = Run({"restore", "snapshot.json", "--lang", "en"});
  EXPECT_EQ(restored.status, cli::kExitFailure);
  EXPECT_THAT(restored.out, HasSubstr("Mul            2       9       0x2495  0x0000  0x0777\n"));
  EXPECT_NE(restored.err, "");
}

TEST_F(ExportRestore, ASnapshotTheChipMapDoesNotAllowIsRefusedBeforeAnyTransfer) {
  WriteFile("foreign.txt",
            "NAME CHANNEL PROFILE ADDRESS VALUE\n"
            "CTR - - 0x0003 0x3000\n"
            "FREQ_TUNE 1 - 0x1100 0x0001\n");
  const TCliResult refused = Run({"restore", "foreign.txt"});
  EXPECT_EQ(refused.status, cli::kExitFailure);
  EXPECT_THAT(refused.err, HasSubstr("FREQ_TUNE 1 -"));
  EXPECT_EQ(TransfersOfLastRun(), 0u);
}

}  // namespace
}  // namespace riradevir
