// The program's commands run in process against a virtual board: what they print, the state
// they leave on the board, and the errors that keep them from touching it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/cli.h"
#include "cli/support/cli_fixture.h"
#include "logic/channel_setup.h"
#include "logic/chip_map.h"
#include "logic/codes.h"
#include "logic/config_file.h"
#include "logic/messages.h"

namespace riradevir {
namespace {

using testing::CliTest;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing::TCliResult;

// SEL_REG sits at address 2 and CTR at 3, the same addresses that dump prints, so tests can check
// the chip directly.
constexpr std::uint16_t kSelReg = 0x0002;
constexpr std::uint16_t kCtr = 0x0003;

// Throws on malformed text, which fails the running test.
nlohmann::json ParseJson(const std::string& text) {
  return nlohmann::json::parse(text);
}

// Reads the whole file in binary mode, for configuration files and locals.ini.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// CliTest as it is: each Run goes through the program in process, against the fixture's virtual
// board.
class Commands : public CliTest {};

TEST_F(Commands, BatchWritesAndReadsBackOnOneConnection) {
  // "-" reads the batch from standard input; the trailing comment and the comment-only line are
  // skipped, and the write prints nothing.
  const TCliResult result =
      Run({"batch", "-"}, "write SEL_REG 0x1A2  # set\n# the value back\nread SEL_REG\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "0x01A2\n");
  EXPECT_EQ(result.err, "");
  // The value is still on the board after the run, so the read saw what the write left in the same
  // run.
  EXPECT_EQ(board->Chip().Read(kSelReg), 0x01A2);
}

TEST_F(Commands, RegistersByNameInAnyCaseOrById) {
  struct Case {
    std::vector<std::string> write;
    std::vector<std::string> read;
    std::string out;
  };
  // 418 decimal is 0x1A2, and "2" names SEL_REG by its address; channel registers need --channel,
  // profile registers need --channel and --profile, and names match in any case.
  const Case cases[] = {
      {{"write", "sel_reg", "418"}, {"read", "2"}, "0x01A2\n"},
      {{"write", "2", "0x0F0F"}, {"read", "SEL_REG"}, "0x0F0F\n"},
      {{"write", "LS_F1_MID", "0xBEEF", "--channel", "2"},
       {"read", "ls_f1_mid", "--channel", "2"},
       "0xBEEF\n"},
      {{"write", "Mul", "0x1234", "--channel", "1", "--profile", "63"},
       {"read", "MUL", "--channel", "1", "--profile", "63"},
       "0x1234\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.write).status, 0) << c.write[1];
    const TCliResult read = Run(c.read);
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, c.out) << c.read[1];
  }
}

TEST_F(Commands, FieldsByNameOrLabel) {
  // Labels such as "[13:8] pr_2" are quoted as a shell would, with single or double quotes, and
  // like names they match in any case.
  const TCliResult result = Run({"batch", "-"},
                                "field set CTR DAC2_on 1\n"
                                "field set SEL_REG '[13:8] pr_2' 0x2A\n"
                                "field get SEL_REG Pr_2\n"
                                "field get CTR \"[13] DAC2_on\"\n"
                                "field set CTR DAC1_on 1\n");
  // Only the two field get lines print: 0x2A from Pr_2 and 0x01 from DAC2_on.
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "0x2A\n0x01\n");
  // 0x2A in bits 13:8 reads as 0x2A00 under the mask 0x3F00.
  EXPECT_EQ(board->Chip().Read(kSelReg) & 0x3F00, 0x2A00);
  // The other bits stay as the board held them.
  EXPECT_EQ(board->Chip().Read(kCtr) & 0x3000, 0x3000);
}

// The next connection writes the stored settings again before its read, so the bit set by the
// previous run does not survive.
TEST_F(Commands, EveryConnectionGivesTheBoardTheStoredSettings) {
  ASSERT_EQ(Run({"field", "set", "CTR", "DAC2_on", "1"}).status, 0);
  // The first run left bit 13 of CTR, DAC2_on, set on the chip.
  EXPECT_EQ(board->Chip().Read(kCtr) & 0x2000, 0x2000);
  ASSERT_EQ(Run({"read", "CTR"}).out, "0x0000\n");  // "adc2" is off in the settings
}

TEST_F(Commands, HarmonicReachesTheProfileRegisters) {
  const TCliResult result = Run(
      {"harmonic", "--channel", "2", "--freq", "25 MHz", "--phase", "90 deg", "--profile", "5"});
  EXPECT_EQ(result.status, 0) << result.err;
  // The table starts with its header, then the frequency row with 25 typed and 25 produced.
  EXPECT_THAT(result.out, StartsWith("QUANTITY\tTYPED\tPRODUCED\tSTEP\tUNIT\nЧастота\t25\t25\t"));
  // Channel 2 is index 1 in the board's calls.
  EXPECT_EQ(board->ActiveProfile(1), 5);
  // 25 / 100 × 2^48 = 2^46, and its high word is 2^46 / 2^32 = 2^14 = 0x4000.
  EXPECT_EQ(board->Chip().ProfileRegister(1, 5, 2), 0x4000);  // HIGH part of 25/100 * 2^48
  // 90 of 360 degrees is a quarter of 2^16, which is 0x4000.
  EXPECT_EQ(board->Chip().ProfileRegister(1, 5, 4), 0x4000);  // 90 degrees
}

// Whole numbers are decimal or 0x... hexadecimal; a leading zero makes no octal number.
TEST_F(Commands, WholeNumbersAreDecimalOrHexadecimal) {
  // "010" must give 10, not the octal 8, and 0X is taken like 0x, so 0X3f is 63.
  const std::pair<const char*, int> cases[] = {{"010", 10}, {"0x0B", 11}, {"0X3f", 63}, {"7", 7}};
  for (const auto& [text, profile] : cases) {
    const TCliResult result =
        Run({"harmonic", "--channel", "2", "--freq", "10", "--profile", text});
    ASSERT_EQ(result.status, 0) << text << ": " << result.err;
    EXPECT_EQ(board->ActiveProfile(1), profile) << text;
  }
  // "00" selects device 0 instead of being refused.
  EXPECT_EQ(Run({"--device", "00", "read", "DEVID"}).out, "0x0A51\n");
}

TEST_F(Commands, AmplitudeInPercentOrDecibels) {
  ASSERT_EQ(
      Run({"harmonic", "--channel", "1", "--freq", "10", "--amp", "50 %", "--profile", "1"}).status,
      0);
  // 20·log10(0.5) ≈ -6.0206, so this is the decibel form of 50 %.
  ASSERT_EQ(Run({"harmonic", "--channel", "1", "--freq", "10", "--amp", "-6.02059991327962 dB",
                 "--profile", "2"})
                .status,
            0);
  // A unit written without a space is also accepted; the test requires this positive value to give
  // the same register as the other two.
  ASSERT_EQ(Run({"harmonic", "--channel", "1", "--freq", "10", "--amp", "6.02059991327962dB",
                 "--profile", "3"})
                .status,
            0);
  // Register 5 of profiles 1, 2 and 3 on channel 1 must hold one value, different from the
  // untouched profile 0.
  const auto half = board->Chip().ProfileRegister(0, 1, 5);
  EXPECT_NE(half, board->Chip().ProfileRegister(0, 0, 5));
  EXPECT_EQ(board->Chip().ProfileRegister(0, 2, 5), half);
  EXPECT_EQ(board->Chip().ProfileRegister(0, 3, 5), half);
}

TEST_F(Commands, ModulationRunsUntilStopped) {
  // The second profile leaves phase and amplitude empty; the profiles last 300 us and 600 us.
  ASSERT_EQ(Run({"modulation", "--channel", "1", "--profile", "10 MHz,0 deg,100 %,300 us",
                 "--profile", "20 MHz,,,600 us"})
                .status,
            0);
  EXPECT_TRUE(board->Firmware().ModulationRunning(0));
  std::set<int> seen;
  // Twenty steps of 100 us cover 2 ms, longer than 300 us plus 600 us, so both profiles must show
  // up.
  for (int step = 0; step < 20; ++step) {
    seen.insert(board->ActiveProfile(0));
    board->AdvanceTime(std::chrono::microseconds(100));
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1}));
  // This stop names the modulation mode explicitly.
  ASSERT_EQ(Run({"stop", "--channel", "1", "--mode", "modulation"}).status, 0);
  EXPECT_FALSE(board->Firmware().ModulationRunning(0));
}

TEST_F(Commands, ChirpWithItsParametersRunsUntilStopped) {
  // duration1 of 10 us and duration3 of 0.01 ms are the same time in two units.
  const TCliResult result = Run({"lfm", "--channel", "2", "--duration1", "10 us", "--duration3",
                                 "0.01 ms", "--deviation2", "1 MHz"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(board->Chip().ChirpRunning(1));
  EXPECT_FALSE(board->Chip().ChirpRunning(0));
  // The expected value comes from the logic's own CalcKodT(10.0, 100.0) rather than a fixed
  // number.
  EXPECT_EQ(board->Chip().Held(0x2010), CalcKodT(10.0, 100.0));
  // A stop without --mode also ends the chirp.
  ASSERT_EQ(Run({"stop", "--channel", "2"}).status, 0);
  EXPECT_FALSE(board->Chip().ChirpRunning(1));
}

TEST_F(Commands, UsageErrorsNeverReachTheBoard) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Each case must end as a usage error, print nothing on standard output and make no transfer;
  // the kHz case fails because the unit needs an upper-case K.
  const Case cases[] = {
      {{}, "a command is required"},
      {{"blink"}, "blink"},
      {{"read", "NO_SUCH"}, "REG: no register 'NO_SUCH'"},
      {{"read", "99"}, "no register '99'"},
      {{"read", "SWRST"}, "SWRST cannot be read"},
      {{"write", "DEVID", "1"}, "DEVID cannot be written"},
      {{"write", "SEL_REG", "0x10000"},
       "Значение регистра SEL_REG 65536 вне допустимых пределов: от 0 до 65535."},
      {{"write", "NO_SUCH", "1"}, "REG VALUE: no register 'NO_SUCH'"},
      {{"write", "SEL_REG", "-1"}, "invalid register value '-1'"},
      {{"write", "SEL_REG", "1", "CTR"}, "pairs of REG VALUE"},
      {{"write", "SEL_REG"}, "REG VALUE: At least 2 required"},
      {{"read", "LS_CTR"}, "LS_CTR needs a channel (1 or 2)"},
      {{"read", "LS_CTR", "--channel", "3"}, "--channel: 3 not in {1,2}"},
      {{"read", "Ph", "--channel", "1"}, "Ph needs a profile (0..63 or all)"},
      {{"read", "Ph", "--channel", "1", "--profile", "64"}, "at most 63"},
      {{"read", "SEL_REG", "--channel", "1"}, "common to the chip"},
      {{"field", "get", "SEL_REG", "DAC1_on"}, "no field 'DAC1_on' in SEL_REG"},
      {{"field", "set", "CTR", "DAC1_on", "2"},
       "Значение поля DAC1_on 2 вне допустимых пределов: от 0 до 1."},
      {{"field", "set", "CTR", "DAC1_on"}, "needs a VALUE"},
      {{"field", "toggle", "CTR", "DAC1_on"}, "ACTION: toggle not in {get,set}"},
      {{"field", "get", "CTR", "DAC1_on", "1"}, "takes no VALUE"},
      {{"harmonic", "--channel", "1", "--freq", "10 MXz"}, "invalid frequency '10 MXz'"},
      {{"harmonic", "--channel", "1", "--freq", "2.5 kHz"}, "invalid frequency"},  // K, not k
      {{"harmonic", "--channel", "1"}, "--freq"},
      {{"harmonic", "--freq", "10"}, "--channel is required"},
      {{"harmonic", "--channel", "0", "--freq", "10"}, "--channel: 0 not in {1,2}"},
      {{"harmonic", "--channel", "1", "--freq", "10", "--profile", "64"},
       "--profile: Value 64 not in range 0 to 63"},
      {{"harmonic", "--channel", "1", "--freq", "10", "--amp", "half"}, "invalid amplitude"},
      {{"harmonic", "--channel", "1", "--freq", "10", "--phase", "1.57 rad"}, "invalid phase"},
      {{"harmonic", "--channel", "1", "--freq", "10", "--offset", "1V"}, "invalid offset"},
      {{"modulation", "--channel", "1", "--profile", "10 MHz,0,100 %,1 s,5"}, "FREQ[,PHASE"},
      {{"modulation", "--channel", "1", "--profile", ",0 deg"}, "FREQ[,PHASE"},
      {{"lfm", "--channel", "1", "--correction-scale", "16"},
       "Масштаб диапазона коррекции 16 вне допустимых пределов: от 0 до 15."},
      {{"lfm", "--channel", "1", "--correction-scale", "0x1G"}, "invalid number '0x1G'"},
      {{"lfm", "--channel", "1", "--sel-outputs", "3"},
       "Выходы SEL 3 вне допустимых пределов: от 0 до 2."},
      {{"lfm", "--channel", "1", "--signal2", "yes"}, "--signal2: invalid switch 'yes'"},
      {{"lfm", "--channel", "1", "--duration3", "10 Hz"}, "--duration3: invalid duration"},
      {{"stop", "--channel", "1", "--mode", "harmonic"}, "--mode: harmonic not in"},
      {{"settings", "set", "clock", "100"}, "no setting 'clock'"},
      {{"settings", "set", "clock_freq", "0 MHz"}, "above 0"},
      {{"settings", "set", "adc1"}, "NAME VALUE: At least 2 required"},
      {{"settings", "set", "adc1", "1", "adc2"}, "expected pairs of NAME VALUE, got 3 words"},
      {{"settings", "set"}, "settings set takes NAME VALUE pairs"},
      {{"settings", "show", "adc1", "1"}, "settings show takes no NAME VALUE pairs"},
      {{"settings", "list"}, "ACTION: list not in {show,set}"},
      {{"load-config", "x.ebs", "--start", "harmonic"}, "--start requires --channel"},
      {{"load-config", "x.ebs", "--channel", "1"}, "--channel requires --start"},
      {{"load-config", "x.ebs", "--start", "sweep", "--channel", "1"}, "--start: sweep not in"},
      {{"--log", "dest=nowhere://x", "read", "SEL_REG"}, "--log: "},
      {{"read", "SEL_REG", "--log", "dest=nowhere://x"}, "--log: "},
      {{"--device", "-1", "list"}, "--device"},
      {{"list", "--device", "10000"}, "--device: Value 10000 not in range"},
      {{"read", "SEL_REG", "--json", "--channel", "1"}, "common to the chip"},
      {{"batch", "-"}, "line 3: REG: no register 'SEL'"},
      {{"batch", "-", "extra"}, "extra"},
  };
  for (const Case& c : cases) {
    // Every case gets the same standard input; only the batch cases read it, and its third line
    // names the unknown register SEL.
    const TCliResult result = Run(c.args, "write SEL_REG 0x1A2\nread SEL_REG\nread SEL\n");
    std::string what;
    for (const auto& arg : c.args) what += arg + " ";
    EXPECT_EQ(result.status, cli::kExitUsage) << what << ": " << result.err;
    EXPECT_THAT(result.err, HasSubstr(c.message)) << what;
    EXPECT_EQ(result.out, "") << what;
    EXPECT_EQ(TransfersOfLastRun(), 0u) << what;
  }
  // SEL_REG is still 0 even though the batch's first line writes 0x1A2, so the whole batch is
  // checked before any line runs.
  EXPECT_EQ(board->Chip().Read(kSelReg), 0);
}

TEST_F(Commands, FileErrorsStopBeforeTheBoard) {
  // A snapshot whose header and row have too few columns, and JSON cut off midway.
  WriteFile("not-a-config.ebs", "plain text");
  WriteFile("not-a-dump.txt", "NAME CHANNEL\nSEL_REG - -\n");
  WriteFile("broken.json", "[{\"name\": \"SEL_REG\"");
  const std::vector<std::string> cases[] = {
      {"update-firmware", "missing.hex"},
      {"info", "missing.hex"},
      {"load-config", "missing.ebs"},
      {"load-config", "not-a-config.ebs"},
      {"dump", "--changed-since", "missing.txt"},
      {"dump", "--changed-since", "not-a-dump.txt"},
      {"dump", "--changed-since", "broken.json"},
      {"batch", "missing.txt"},
      {"batch", "."},  // a folder is no batch
  };
  for (const auto& args : cases) {
    const TCliResult result = Run(args);
    // These failures give kExitFailure, not the usage status, and still make no transfer.
    EXPECT_EQ(result.status, cli::kExitFailure) << args[0] << " " << args.back();
    EXPECT_NE(result.err, "") << args[0];
    EXPECT_EQ(TransfersOfLastRun(), 0u) << args[0];
  }
}

TEST_F(Commands, BoardErrorsGiveTheUsersMessageAndStatusOne) {
  // A missing clock, an absent device number and an unplugged board each end with status 1 and the
  // user's message.
  board->SetClockPresent(false);
  TCliResult result = Run({"read", "SEL_REG"});
  EXPECT_EQ(result.status, cli::kExitFailure);
  EXPECT_EQ(result.err, std::string(kClockMissingMessage) + "\n");

  board->SetClockPresent(true);
  result = Run({"--device", "4", "read", "SEL_REG"});
  EXPECT_EQ(result.status, cli::kExitFailure);
  EXPECT_EQ(result.err, "Нет отладочной платы с номером 4.\n");

  board->Unplug();
  result = Run({"read", "SEL_REG"});
  EXPECT_EQ(result.status, cli::kExitFailure);
  EXPECT_EQ(result.err, std::string(kBoardMissingMessage) + "\n");
  // With the board unplugged, list prints nothing.
  EXPECT_EQ(Run({"list"}).out, "");
}

// Pulled out halfway through a command: a board error, told as the window tells it, and the
// program ends at once instead of waiting on a board that has gone.
TEST_F(Commands, ABoardPulledOutMidwayIsABoardError) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"dump"}, {"harmonic", "--channel", "1", "--freq", "1 MHz"}}) {
    SCOPED_TRACE(args[0]);
    // Each pass plugs the board back in, because the previous pass left it unplugged.
    board->Plug();
    // The board disappears after its twelfth transfer, partway through either command.
    board->SetFaults({.vanishAfterTransfers = 12});
    const auto start = std::chrono::steady_clock::now();
    const TCliResult result = Run(args);
    // The run must end within two seconds instead of waiting on the missing board.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(board->IsPlugged());
    EXPECT_EQ(result.status, cli::kExitFailure);
    EXPECT_EQ(result.err, std::string(kBoardUnpluggedMessage) + "\n");
  }
}

TEST_F(Commands, BatchStopsAtTheFirstFailingLine) {
  // The slide switch XS2 stands at MC, so external DDS control is refused.
  const TCliResult result =
      Run({"batch", "-"}, "read DEVID\n\nsettings set synthetik_control 1\nwrite SEL_REG 7\n");
  EXPECT_EQ(result.status, cli::kExitFailure);
  EXPECT_EQ(result.out, "0x0A51\n");
  EXPECT_THAT(result.err, StartsWith("line 3: Ошибка при установке метода управления ЦВС."));
  EXPECT_EQ(board->Chip().Read(kSelReg), 0);
}

TEST_F(Commands, BatchRefusesCommandsOfBothBoardModes) {
  const TCliResult result = Run({"batch", "-"}, "read DEVID\nupdate-firmware x.hex\n");
  EXPECT_EQ(result.status, cli::kExitFailure);  // the file is read before the mix is seen
  const TCliResult mixed = Run({"batch", "-"}, "info\nread DEVID\n");
  EXPECT_EQ(mixed.status, cli::kExitUsage);
  EXPECT_THAT(mixed.err, HasSubstr("line 2: "));
}

TEST_F(Commands, JsonOutputParsesBack) {
  // A chip-wide register has a null channel and profile, and its address is given in decimal.
  const auto read = ParseJson(Run({"--json", "read", "DEVID"}).out);
  EXPECT_EQ(read, (nlohmann::json{{"name", "DEVID"},
                                  {"channel", nullptr},
                                  {"profile", nullptr},
                                  {"address", 1},
                                  {"value", 0x0A51}}));
  const auto profile =
      ParseJson(Run({"--json", "read", "Ph", "--channel", "2", "--profile", "9"}).out);
  EXPECT_EQ(profile["channel"], 2);
  EXPECT_EQ(profile["profile"], 9);

  // JSON Lines: one register a line.
  nlohmann::json dump = nlohmann::json::array();
  std::istringstream dumpLines(Run({"--json", "dump"}).out);
  // One line for each register instance.
  for (std::string line; std::getline(dumpLines, line);) dump.push_back(ParseJson(line));
  EXPECT_EQ(dump.size(), RegisterInstances().size());
  int readable = 0;
  for (const auto& row : dump) {
    // Unreadable registers carry a null value, and more than 800 must be readable.
    if (!row["value"].is_null()) ++readable;
    // T_SEL of channel 2 sits at 0x2808, the same address the text dump prints for it.
    if (row["name"] == "T_SEL" && row["channel"] == 2) {
      EXPECT_EQ(row["address"], 0x2808);
    }
  }
  EXPECT_GT(readable, 800);

  const auto settings = ParseJson(Run({"--json", "settings"}).out);
  EXPECT_EQ(settings["clock_freq"].get<double>(), 100.0);
  EXPECT_EQ(settings["transfer_method"], 0);
  // Seven keys, one for each setting, with clock_freq at its default of 100.
  EXPECT_EQ(settings.size(), 7u);

  ASSERT_EQ(Run({"field", "set", "SEL_REG", "Pr_2", "0x2A"}).status, 0);
  // A field given by its label comes back under its name, Pr_2.
  EXPECT_EQ(ParseJson(Run({"--json", "field", "get", "SEL_REG", "[13:8] Pr_2"}).out),
            (nlohmann::json{{"register", "SEL_REG"}, {"field", "Pr_2"}, {"value", 0x2A}}));

  // A second board is plugged in, and list shows it as entry 1.
  backend->AddBoard();
  const auto list = ParseJson(Run({"--json", "list"}).out);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.back()["entry"], 1);
  EXPECT_EQ(list.back()["description"], "Виртуальная отладочная плата");
  EXPECT_EQ(list.back()["serial"], "VB000001");
}

// A board is found by its serial number wherever it sits in the plug order.
TEST_F(Commands, SerialChoosesTheBoard) {
  sim::TBoardConfig second;
  second.serialNumber = "SN-2";
  // The second board needs its clock to answer reads.
  backend->AddBoard(second)->SetClockPresent(true);
  EXPECT_EQ(Run({"list"}).out,
            "0\tВиртуальная отладочная плата\tVB000001\n"
            "1\tВиртуальная отладочная плата\tSN-2\n");
  // The write through --serial SN-2 lands on entry 1 and leaves entry 0 at 0.
  ASSERT_EQ(Run({"--serial", "SN-2", "write", "SEL_REG", "0x12"}).status, 0);
  EXPECT_EQ(Run({"--device", "1", "read", "SEL_REG"}).out, "0x0012\n");
  EXPECT_EQ(Run({"--device", "0", "read", "SEL_REG"}).out, "0x0000\n");

  const TCliResult unknown = Run({"--serial", "SN-3", "read", "DEVID"});
  // An unknown serial is a board error, status 1, with no transfer; giving both --serial and
  // --device is a usage error, status 2.
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "Нет отладочной платы с серийным номером SN-3.\n");
  EXPECT_EQ(TransfersOfLastRun(), 0u);
  EXPECT_EQ(Run({"--serial", "SN-2", "--device", "1", "read", "DEVID"}).status, 2);
}

// The program's options are taken before and after the subcommand alike.
TEST_F(Commands, ProgramOptionsMayFollowTheSubcommand) {
  struct Case {
    std::vector<std::string> before;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {{"--json", "read", "DEVID"}, {"read", "DEVID", "--json"}},
      {{"--json", "dump", "--changed-since", "before.txt"},
       {"dump", "--json", "--changed-since", "before.txt"}},
      {{"--device", "0", "read", "DEVID"}, {"read", "--device", "0", "DEVID"}},
      {{"--demo", "list"}, {"list", "--demo"}},
      {{"--json", "batch", "-"}, {"batch", "-", "--json"}},
  };
  // before.txt is taken before SEL_REG becomes 5, so the --changed-since cases have a row to
  // print.
  WriteFile("before.txt", Run({"dump"}).out);
  ASSERT_EQ(Run({"write", "SEL_REG", "5"}).status, 0);
  for (const Case& c : cases) {
    // Only the batch case reads standard input.
    const TCliResult before = Run(c.before, "read SEL_REG\n");
    const TCliResult after = Run(c.after, "read SEL_REG\n");
    EXPECT_EQ(before.status, 0) << c.before[1] << ": " << before.err;
    EXPECT_NE(before.out, "") << c.before[1];
    // Output and errors must be identical whichever side of the subcommand the options are on.
    EXPECT_EQ(after.out, before.out) << c.before[1];
    EXPECT_EQ(after.err, before.err) << c.before[1];
  }
}

TEST_F(Commands, DumpChangedSinceListsOnlyTheChangedRegisters) {
  const TCliResult before = Run({"dump"});
  ASSERT_EQ(before.status, 0);
  // The text dump has fixed-width columns.
  EXPECT_THAT(before.out, StartsWith("NAME           CHANNEL PROFILE ADDRESS VALUE\n"));
  WriteFile("before.txt", before.out);
  WriteFile("before.json", Run({"--json", "dump"}).out);

  // Writing SEL_REG also changes the channels' read-only views of the active profile.
  ASSERT_EQ(Run({"write", "SEL_REG", "0x0102"}).status, 0);
  ASSERT_EQ(Run({"write", "Offset", "0x77", "--channel", "2", "--profile", "9"}).status, 0);
  // 0x0102 puts 0x01 in bits 13:8 and 0x02 in the low byte, which appear as channel 2's T_SEL
  // 0x0001 and channel 1's T_SEL 0x0002; rows come in address order 0x0002, 0x00E2, 0x1808,
  // 0x2496, 0x2808.
  const std::string expected =
      "NAME           CHANNEL PROFILE ADDRESS VALUE\n"
      "SEL_REG        -       -       0x0002  0x0102\n"
      "T_E_SEL        -       -       0x00E2  0x0102\n"
      "T_SEL          1       -       0x1808  0x0002\n"
      "Offset         2       9       0x2496  0x0077\n"
      "T_SEL          2       -       0x2808  0x0001\n";
  EXPECT_EQ(Run({"dump", "--changed-since", "before.txt"}).out, expected);
  // The JSON snapshot gives the same rows as the text one.
  EXPECT_EQ(Run({"dump", "--changed-since", "before.json"}).out, expected);
  std::istringstream changed(Run({"--json", "dump", "--changed-since", "before.txt"}).out);
  std::vector<nlohmann::json> json;
  for (std::string line; std::getline(changed, line);) json.push_back(ParseJson(line));
  // With --json the same five rows come as one object a line.
  EXPECT_EQ(json.size(), 5u);
}

TEST_F(Commands, SettingsAreKeptAndGivenToTheBoardAtEveryConnection) {
  // Several NAME VALUE pairs are set in one call; 0.12 GHz is stored in MHz as 120, and "on" is
  // taken as 1.
  TCliResult result =
      Run({"settings", "set", "transfer_method", "1", "clock_freq", "0.12 GHz", "adc2", "on"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(ReadText("locals.ini"), HasSubstr("GeneralOptions\\clock_freq=120\n"));

  board->Firmware();
  result = Run({"settings", "show"});
  // show lists the seven settings in list order, with the clock followed by its unit.
  EXPECT_EQ(result.out,
            "clock_freq 120 MHz\nsynthetik_control 0\nmodulation_control 0\ntransfer_method 1\n"
            "control_signals 0\nadc1 0\nadc2 1\n");
  // The board received transfer_method 1 at this connection.
  EXPECT_EQ(board->Firmware().Settings().transferMethod, 1);

  // The codes of the next run are computed for the stored clock.
  ASSERT_EQ(Run({"harmonic", "--channel", "1", "--freq", "30 MHz"}).status, 0);
  // 30 of 120 is the same quarter as 25 of 100, so the high word is again 0x4000.
  EXPECT_EQ(board->Chip().ProfileRegister(0, 0, 2), 0x4000);  // 30/120 * 2^48
}

TEST_F(Commands, LoadConfigAppliesTheOptionsAndStartsTheChannelsMode) {
  TConfiguration config;
  config.options.transferMethod = 1;
  config.options.dacEnabled = {1, 0};
  // Every channel starts from the default setup before the changes below.
  for (auto& channel : config.channels) channel = ToConfiguration(TChannelSetup{});
  config.channels[0].harmonicProfile = 7;
  config.channels[0].profiles[7].frequency = 25.0;
  config.channels[1].modulation = {{3, 300.0}, {4, 600.0}};
  SaveConfigurationFile(Dir() / "setup.ebs", config);

  TCliResult result = Run({"load-config", "setup.ebs", "--start", "harmonic", "--channel", "1"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(board->ActiveProfile(0), 7);
  EXPECT_EQ(board->Chip().ProfileRegister(0, 7, 2), 0x4000);
  EXPECT_EQ(board->Firmware().Settings().transferMethod, 1);
  // dacEnabled {1, 0} leaves DAC1_on, bit 12, set and DAC2_on, bit 13, clear, so the mask 0x3000
  // gives 0x1000.
  EXPECT_EQ(board->Chip().Read(kCtr) & 0x3000, 0x1000);

  // The second run starts channel 2's modulation from the same file.
  result = Run({"load-config", "setup.ebs", "--start", "modulation", "--channel", "2"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(board->Firmware().ModulationRunning(1));
}

TEST_F(Commands, SaveConfigWritesTheBoardsSettingsAndNewChannels) {
  ASSERT_EQ(Run({"settings", "set", "adc1", "1"}).status, 0);
  // The Cyrillic comment must come back unchanged from the file.
  ASSERT_EQ(Run({"save-config", "saved.ebs", "--comment", "стенд 3"}).status, 0);
  const std::string bytes = ReadText(Dir() / "saved.ebs");
  const TConfiguration saved = ReadConfiguration(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_EQ(saved.comment, "стенд 3");
  EXPECT_EQ(saved.options.dacEnabled[0], 1);
  EXPECT_EQ(saved.options.clockFreq, 100.0);
  // Channel 2 was never set, so it is saved as a default setup.
  EXPECT_EQ(saved.channels[1], ToConfiguration(TChannelSetup{}));
}

TEST_F(Commands, BatchLinesGroupQuotedWordsAsAShellDoes) {
  // Quotes group words, --comment=value works like --comment value, and leading spaces and a \r\n
  // line end are accepted.
  const TCliResult result = Run({"batch", "-"},
                                "save-config 'a b.ebs' --comment=\"стенд 3, #2\"  # saved\n"
                                "  save-config c.ebs --comment \"x 'y'\"\r\n"
                                "save-config d.ebs --comment \"#1 bench\" #a comment\n"
                                "save-config e.ebs --comment '# one'\n");
  ASSERT_EQ(result.status, 0) << result.err;
  // Only an unquoted # starts a comment.
  for (const auto& [file, comment] : {std::pair{"a b.ebs", "стенд 3, #2"},
                                      {"c.ebs", "x 'y'"},
                                      {"d.ebs", "#1 bench"},
                                      {"e.ebs", "# one"}}) {
    const std::string bytes = ReadText(Dir() / file);
    EXPECT_EQ(ReadConfiguration(
                  std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
                  .comment,
              comment);
  }
}

TEST_F(Commands, DemonstrationModeAnswersWithoutTheBoard) {
  // Demonstration mode accepts the write but answers 0x0000, and it makes no transfer.
  const TCliResult result = Run({"--demo", "batch", "-"}, "write SEL_REG 5\nread SEL_REG\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "0x0000\n");
  EXPECT_EQ(TransfersOfLastRun(), 0u);
  EXPECT_EQ(Run({"--demo", "list"}).out, "0\tЭмуляция устройства\n");
}

TEST_F(Commands, VirtualOptionBringsItsOwnBoard) {
  // RunOwnBackend leaves out the fixture's board; --virtual=boot,0x83 gives a bootloader board
  // reporting device code 0x83.
  EXPECT_EQ(RunOwnBackend({"--virtual", "read", "DEVID"}).out, "0x0A51\n");
  const TCliResult boot = RunOwnBackend({"--virtual=boot,0x83", "--json", "info"});
  ASSERT_EQ(boot.status, 0) << boot.err;
  EXPECT_EQ(ParseJson(boot.out)["device_code"], 0x83);
  const TCliResult noClock = RunOwnBackend({"--virtual=noclock", "read", "DEVID"});
  EXPECT_EQ(noClock.status, cli::kExitFailure);
  EXPECT_EQ(TransfersOfLastRun(), 0u);  // the fixture's board was never asked
}

TEST_F(Commands, HelpAndVersion) {
  TCliResult result = Run({"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_THAT(result.out, HasSubstr("update-firmware"));
  result = Run({"write", "--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_THAT(result.out, HasSubstr("REG VALUE"));
  result = Run({"--version"});
  EXPECT_THAT(result.out, StartsWith("riradevir-cli "));
  // Help and version end before any connection is made.
  EXPECT_EQ(TransfersOfLastRun(), 0u);
}

}  // namespace
}  // namespace riradevir

namespace riradevir {
namespace {

// A mode start prints what the board produces: a table, or with --json one object a value (as
// every --json output, one JSON text a line, also in a batch).
TEST_F(Commands, ModeStartsPrintWhatTheBoardProduces) {
  const TCliResult table = Run({"harmonic", "--channel", "1", "--freq", "10 MHz"});
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_THAT(table.out, StartsWith("QUANTITY\tTYPED\tPRODUCED\tSTEP\tUNIT\n"));
  // The produced value, 10.0000000000001, is not exactly the 10 that was typed.
  EXPECT_THAT(table.out, HasSubstr("\t10\t10.0000000000001\t"));
  EXPECT_THAT(table.out, HasSubstr("\tMHz\n"));

  // Under --json every command in a batch prints JSON Lines as well, so the whole output parses
  // line by line.
  const TCliResult json = Run({"--json", "batch", "-"},
                              "harmonic --channel 2 --freq \"25 MHz\" --amp \"-6 dB\"\n"
                              "modulation --channel 1 --profile \"1 MHz,0,100 %,10 us\"\n"
                              "read DEVID\ndump\nsettings\n");
  ASSERT_EQ(json.status, 0) << json.err;
  std::istringstream lines(json.out);
  std::vector<nlohmann::json> texts;
  for (std::string line; std::getline(lines, line);) texts.push_back(ParseJson(line));
  // The dump alone gives one line for each register instance, so the total must be larger than
  // that.
  ASSERT_GT(texts.size(), RegisterInstances().size());
  EXPECT_EQ(texts[0]["quantity"], "frequency");
  // JSON gives frequencies in hertz, so 25 MHz is 25e6.
  EXPECT_DOUBLE_EQ(texts[0]["typed"].get<double>(), 25e6);
  EXPECT_NEAR(texts[0]["produced"].get<double>(), 25e6, 1e-3);
  const auto duration = std::find_if(texts.begin(), texts.end(), [](const nlohmann::json& t) {
    return t.is_object() && t.value("quantity", "") == "duration";
  });
  ASSERT_NE(duration, texts.end());
  // 10 us in whole steps of 3 us is 3 steps, which is 9 us.
  EXPECT_DOUBLE_EQ((*duration)["produced"].get<double>(), 9e-6);  // whole steps of 3 us
  EXPECT_EQ(texts.back().size(), 7u);                             // the settings
  // Stops the modulation that the batch started on channel 1.
  EXPECT_EQ(Run({"stop", "--channel", "1"}).status, 0);
}

// A snapshot of the older form (one JSON list) is still read.
TEST_F(Commands, DumpChangedSinceTakesAJsonListAsWell) {
  WriteFile("list.json",
            "[{\"name\": \"SEL_REG\", \"channel\": null, \"profile\": null, "
            "\"address\": 2, \"value\": 0}]\n");
  // The older single JSON list is accepted; one SEL_REG entry with value 0 is enough.
  const TCliResult result = Run({"dump", "--changed-since", "list.json"});
  EXPECT_EQ(result.status, 0) << result.err;
}

// A folder where a file is wanted: one message, the file named with the system's reason.
TEST_F(Commands, AFolderIsAFileThatCannotBeOpened) {
  std::filesystem::create_directory(Dir() / "folder");
  const TCliResult result = Run({"dump", "--changed-since", "folder"});
  EXPECT_EQ(result.status, cli::kExitFailure);
  // Two lines: the program's message, then the file name with the system's reason.
  EXPECT_EQ(result.err, "Не удалось открыть файл.\nfolder: Это каталог\n");
  const TCliResult batch = Run({"batch", "folder"});
  EXPECT_EQ(batch.status, cli::kExitFailure);
  EXPECT_THAT(batch.err, HasSubstr("folder"));
}

// A file that is no configuration is named in the message.
TEST_F(Commands, LoadConfigNamesTheFileItRefuses) {
  WriteFile("text.ebs", "plain text");
  const TCliResult result = Run({"load-config", "text.ebs"});
  EXPECT_EQ(result.status, cli::kExitFailure);
  // The refusal names the file it could not read as a configuration.
  EXPECT_THAT(result.err, HasSubstr("text.ebs"));
}

}  // namespace
}  // namespace riradevir

namespace riradevir {
namespace {

// Any 0xD0 or 0xD1 byte counts, wherever it appears in the text.
bool HasCyrillic(const std::string& text) {
  // Every Cyrillic letter starts with the UTF-8 lead byte 0xD0 or 0xD1.
  return text.find('\xD0') != std::string::npos || text.find('\xD1') != std::string::npos;
}

// In English every message the program prints is English, one language a message: its own,
// the logic's and the system's reason alike.
TEST_F(Commands, InEnglishEveryMessageIsEnglish) {
  WriteFile("text.ebs", "plain text");
  WriteFile("not-a-dump.txt", "NAME CHANNEL\nSEL_REG - -\n");
  std::filesystem::create_directory(Dir() / "folder");
  const std::vector<std::string> cases[] = {
      {"load-config", "missing.ebs"},
      {"load-config", "text.ebs"},
      {"save-config", "nodir/x.ebs"},
      {"dump", "--changed-since", "not-a-dump.txt"},
      {"dump", "--changed-since", "missing.txt"},
      {"dump", "--changed-since", "folder"},
      {"info", "missing.hex"},
      {"batch", "folder"},
      {"harmonic", "--channel", "1", "--freq", "60 MHz"},
  };
  // args is a copy, so inserting --lang en leaves the case list unchanged.
  for (std::vector<std::string> args : cases) {
    // file is the last argument, used only to label failures.
    const std::string file = args.back();
    args.insert(args.begin(), {"--lang", "en"});
    const TCliResult result = Run(args);
    // Every case fails, with something on standard error and no Cyrillic byte in it.
    EXPECT_NE(result.status, 0) << file;
    EXPECT_FALSE(HasCyrillic(result.err)) << result.err;
    EXPECT_FALSE(result.err.empty()) << file;
  }
  // Both the program's message and the system's reason come out in English.
  EXPECT_EQ(Run({"--lang", "en", "dump", "--changed-since", "missing.txt"}).err,
            "Could not open the file.\nmissing.txt: No such file or directory\n");
  // 60 MHz is refused because the allowed range stops below 50 MHz at the 100 MHz clock.
  EXPECT_EQ(Run({"--lang", "en", "harmonic", "--channel", "1", "--freq", "60 MHz"}).err,
            "Frequency 60 MHz is out of range: from 0 MHz to below 50 MHz at a clock of 100 "
            "MHz.\n");
}

}  // namespace
}  // namespace riradevir
