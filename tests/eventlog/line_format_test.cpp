// The line of each level in the log file, the process and position fields, file handling.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <map>
#include <regex>
#include <thread>

#include "eventlog/event_log.h"
#include "eventlog/support/log_test_support.h"

// Supplies the tag "io_layer" and the module path used by the LOG_ macros in this file; the
// position field shows that module as "..\logic\io_layer.cp".
RIRADEVIR_LOG_SOURCE("io_layer", "logic/io_layer.cpp")

namespace riradevir {
namespace {

using testing_log::ExpectedProcessField;
using testing_log::ReadBytes;
using testing_log::SplitLines;

// time, process field (25), position (20), the rest
const std::regex kLine(R"(^([0-2][0-9]:[0-5][0-9]:[0-5][0-9]) (.{25}) (.{20}) (.*)$)");

// Formats the current local time as HH:MM:SS; being zero-padded and fixed-width, such strings
// compare in time order, which the bounds check on each line relies on.
std::string LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16] = {};
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

// Each helper defaults to "Events.log" inside the per-test folder, so a set-up string and the
// lines read back name the same file.
class LogFile : public testing_log::LogTest {
 protected:
  std::string FileSetup(const char* file = "Events.log") const {
    return "dest=file://" + (dir_ / file).string();
  }
  std::vector<std::string> Lines(const char* file = "Events.log") const {
    return SplitLines(ReadBytes(dir_ / file));
  }
};

TEST_F(LogFile, EachLevelFollowsTheLineFormat) {
  InitEventLog("RiraDevir", FileSetup());
  const std::string before = LocalTimeNow();
  LOG_ERROR("Read timeout");
  LOG_WARN("No write access: ", 7);
  LOG_INFO("Device opened");
  LOG_DEBUG("W ", std::uint8_t{0x20}, " ", std::uint8_t{0x02});
  const std::string after = LocalTimeNow();

  // Only error and warning lines carry a level mark; the debug bytes 0x20 and 0x02 print as the
  // decimal numbers 32 and 2.
  const std::array<const char*, 4> rests = {"[ERROR] Read timeout", "[WARN] No write access: 7",
                                            "Device opened", "W 32 2"};
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), rests.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, kLine)) << lines[i];
    EXPECT_GE(m[1].str(), before);  // local time, not UTC; fails only across midnight
    EXPECT_LE(m[1].str(), after);
    EXPECT_EQ(m[2], ExpectedProcessField("RiraDevir"));
    EXPECT_EQ(m[3], "..\\logic\\io_layer.cp");
    EXPECT_EQ(m[4], rests[i]);
  }
}

TEST_F(LogFile, ProcessFieldIsCutToTwentyFive) {
  InitEventLog("ProcessNameLongerThanTwentyFive", FileSetup());
  LOG_INFO("x");
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  // Skips "HH:MM:SS " (9 characters) and takes the 25-character field plus its blank: the
  // 31-character name is cut to its first 25, so the thread id in brackets is lost entirely.
  EXPECT_EQ(lines[0].substr(9, 26), "ProcessNameLongerThanTwen ");
}

TEST_F(LogFile, AppendsToAnExistingFileAndFlushesEveryRecord) {
  // The file already holds a line, so the log must append to it rather than truncate it.
  std::ofstream(dir_ / "Events.log") << "previous run\n";
  InitEventLog("RiraDevir", FileSetup());
  LOG_INFO("first");
  // read while the log still holds the file open
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "previous run");
  EXPECT_TRUE(lines[1].ends_with(" first")) << lines[1];
}

TEST_F(LogFile, RecordsBeforeSetUpAreDroppedAndASecondSetUpMovesTheLog) {
  // Before the first InitEventLog every level is off and a written record goes nowhere; a.log
  // holding one line shows it is not kept for later either.
  EXPECT_FALSE(IsLogEnabled(LogLevel::Error, "io_layer"));
  WriteLogRecord(LogLevel::Error, "io_layer", MakeLogPosition("logic/io_layer.cpp", 1), "lost");
  InitEventLog("RiraDevir", FileSetup("a.log"));
  LOG_INFO("to a");
  // A second set-up switches the output: "to b" reaches only b.log, and a.log keeps just its one
  // line.
  InitEventLog("RiraDevir", FileSetup("b.log"));
  LOG_INFO("to b");

  const auto a = Lines("a.log");
  const auto b = Lines("b.log");
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_TRUE(a[0].ends_with(" to a"));
  EXPECT_TRUE(b[0].ends_with(" to b"));
}

TEST_F(LogFile, LinesOfConcurrentWritersNeverMix) {
  InitEventLog("RiraDevir", FileSetup());
  constexpr int kRecords = 200;
  std::vector<std::thread> writers;
  // Four threads, one per level, write 200 records each; a line broken into by another writer
  // fails either the whole-line pattern or the tail pattern, and a lost line shows in the
  // per-level counts.
  for (int level = 0; level < 4; ++level) {
    writers.emplace_back([level] {
      for (int i = 0; i < kRecords; ++i) {
        RIRADEVIR_LOG_AT(kLogSource, static_cast<LogLevel>(level), "record ", level, " ", i);
      }
    });
  }
  for (auto& writer : writers) writer.join();

  std::map<std::string, int> perLevel;
  // Levels 0 and 1 carry the "[ERROR] " or "[WARN] " mark; group 2 is the level digit the record
  // was written with.
  const std::regex tail(R"(^(\[ERROR\] |\[WARN\] )?record ([0-3]) [0-9]+$)");
  for (const auto& line : Lines()) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, kLine)) << line;
    const std::string rest = m[4];
    ASSERT_TRUE(std::regex_match(rest, m, tail)) << line;
    ++perLevel[m[2]];
  }
  EXPECT_EQ(perLevel, (std::map<std::string, int>{
                          {"0", kRecords}, {"1", kRecords}, {"2", kRecords}, {"3", kRecords}}));
}

struct PositionCase {
  const char* module;
  int line;
  const char* text;
};

void PrintTo(const PositionCase& c, std::ostream* out) {
  *out << c.module << ':' << c.line;
}

class LogPosition : public ::testing::TestWithParam<PositionCase> {};

TEST_P(LogPosition, IsTwentyCharactersOfTheWindowsStylePath) {
  EXPECT_EQ(MakeLogPosition(GetParam().module, GetParam().line), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LogPosition,
    ::testing::Values(PositionCase{"logic/io_wrapper.cpp", 137, "..\\logic\\io_wrapper."},
                      PositionCase{"logic/io_layer.cpp", 137, "..\\logic\\io_layer.cp"},
                      PositionCase{"logic/register.cpp", 5, "..\\logic\\register.cp"},
                      PositionCase{"logic/FirmwareInterface.cpp", 12, "..\\logic\\FirmwareInt"},
                      PositionCase{"logic/FirmwareReader.cpp", 1200, "..\\logic\\FirmwareRea"},
                      // a short position keeps its line number and is padded
                      PositionCase{"logic/x.cpp", 7, "..\\logic\\x.cpp:7    "},
                      PositionCase{"a/b.cpp", 42, "..\\a\\b.cpp:42       "}));

// Single-byte integers print as numbers, not characters: 0xA2 gives 162 and the signed -3 stays
// -3.
TEST(LogMessage, NumbersAreDecimalAndBytesAreNumbers) {
  EXPECT_EQ(ComposeLogMessage("R ", std::uint8_t{0xA2}, " ", std::int8_t{-3}, " ", 500u, " ",
                              std::string("ok")),
            "R 162 -3 500 ok");
}

}  // namespace
}  // namespace riradevir
