// A log file that reaches its limit is moved aside to "<file>.1" and a new one started.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "eventlog/event_log.h"
#include "eventlog/support/log_test_support.h"

RIRADEVIR_LOG_SOURCE("io_layer", "logic/io_layer.cpp")

namespace riradevir {
namespace {

constexpr std::uintmax_t kLimit = 2000;

// Every record carries its number as the last word, so a missing one shows as a gap.
class LogFileRotation : public testing_log::LogTest {
 protected:
  std::filesystem::path Log() const { return dir_ / "Events.log"; }
  std::filesystem::path Previous() const { return dir_ / "Events.log.1"; }

  void StartLog(std::uintmax_t limit = kLimit) {
    SetLogFileLimitForTests(limit);
    InitEventLog("RiraDevir", "dest=file://" + Log().string());
  }
  void WriteRecords(int from, int to) {
    for (int i = from; i < to; ++i) LOG_INFO("Запись ", i);
  }

  static std::vector<int> Numbers(const std::filesystem::path& file) {
    std::vector<int> numbers;
    for (const auto& line : testing_log::SplitLines(testing_log::ReadBytes(file))) {
      numbers.push_back(std::stoi(line.substr(line.rfind(' ') + 1)));
    }
    return numbers;
  }
  static std::uintmax_t Size(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return error ? 0 : size;
  }
};

TEST_F(LogFileRotation, BothFilesStayWithinTheLimitAndNoRecordIsLostAcrossTheMove) {
  StartLog();
  // About 80 bytes a record: 100 records move the file aside a few times.
  WriteRecords(0, 100);
  EXPECT_LE(Size(Log()), kLimit);
  EXPECT_LE(Size(Previous()), kLimit);
  EXPECT_GT(Size(Previous()), kLimit - 100) << "moved aside only when the next record did not fit";

  std::vector<int> both = Numbers(Previous());
  const auto current = Numbers(Log());
  both.insert(both.end(), current.begin(), current.end());
  ASSERT_FALSE(both.empty());
  EXPECT_EQ(both.back(), 99);
  for (std::size_t i = 1; i < both.size(); ++i) EXPECT_EQ(both[i], both[i - 1] + 1) << i;
}

TEST_F(LogFileRotation, NewFileKeepsTheCodePageAndTheLineFormat) {
  StartLog(200);  // two records a file
  LOG_INFO("Открываем девайс");
  LOG_INFO("Открываем девайс");
  LOG_ERROR("Закрываем");
  const auto previous = testing_log::SplitLines(testing_log::ReadBytes(Previous()));
  const auto current = testing_log::SplitLines(testing_log::ReadBytes(Log()));
  ASSERT_EQ(previous.size(), 2u);
  ASSERT_EQ(current.size(), 1u);
  // "Закрываем" in Windows-1251, after the same fields as before the move.
  EXPECT_TRUE(current[0].ends_with("[ERROR] \xC7\xE0\xEA\xF0\xFB\xE2\xE0\xE5\xEC")) << current[0];
  EXPECT_EQ(current[0].find("RiraDevir["), previous[0].find("RiraDevir["));
}

TEST_F(LogFileRotation, OlderPreviousFileIsReplaced) {
  { std::ofstream(Previous()) << "from an earlier run\n"; }
  StartLog();
  WriteRecords(0, 40);  // one move aside
  const std::string previous = testing_log::ReadBytes(Previous());
  EXPECT_EQ(previous.find("earlier"), std::string::npos);
  EXPECT_NE(previous.find(" 0\n"), std::string::npos) << "the first records moved aside";
}

TEST_F(LogFileRotation, FailedMoveStartsTheFileAfreshAsAtStartUp) {
  std::filesystem::create_directories(Previous() / "busy");  // a rename onto it fails
  StartLog();
  WriteRecords(0, 100);
  EXPECT_LE(Size(Log()), kLimit);
  EXPECT_TRUE(std::filesystem::is_directory(Previous()));
  EXPECT_EQ(Numbers(Log()).back(), 99);
}

TEST_F(LogFileRotation, FileMovedAsideByAnotherProcessIsNotMovedAgain) {
  StartLog();
  WriteRecords(0, 20);
  // Another process of the program, writing to the same file, has just moved it aside and
  // started a new one: this process follows it to the new file.
  std::filesystem::rename(Log(), Previous());
  { std::ofstream(Log()) << "other process 0\n"; }
  WriteRecords(20, 40);
  const auto previous = Numbers(Previous());
  const auto current = Numbers(Log());
  ASSERT_FALSE(current.empty());
  EXPECT_EQ(current.front(), 0) << "the other process's file kept its first record";
  // Ours went on into the file it had open until that was full, then into the new one.
  std::vector<int> ours = previous;
  ours.insert(ours.end(), current.begin() + 1, current.end());
  for (int i = 0; i < 40; ++i) EXPECT_EQ(ours.at(static_cast<std::size_t>(i)), i);
  EXPECT_LE(Size(Log()), kLimit);
  EXPECT_LE(Size(Previous()), kLimit);
}

TEST_F(LogFileRotation, RecordLongerThanTheLimitGetsAFileOfItsOwn) {
  StartLog(100);
  LOG_INFO("короткая 1");
  LOG_INFO(std::string(150, 'x'), " 2");
  LOG_INFO("короткая 3");
  EXPECT_EQ(Numbers(Previous()), std::vector<int>{2});
  EXPECT_EQ(Numbers(Log()), std::vector<int>{3});
}

}  // namespace
}  // namespace riradevir
