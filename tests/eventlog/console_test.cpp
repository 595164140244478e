// The console destinations: cout writes UTF-8 lines, "no" announces itself and writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <regex>
#include <sstream>

#include "eventlog/event_log.h"
#include "eventlog/support/log_test_support.h"

RIRADEVIR_LOG_SOURCE("register", "logic/register.cpp")

namespace riradevir {
namespace {

using Console = testing_log::LogTest;

TEST_F(Console, CoutWithoutDebugWritesErrorsWarningsAndInfo) {
  testing_log::CoutCapture out;
  InitEventLog("RiraDevir", "dest=cout filter=[-D]");
  LOG_ERROR("Регистр не найден");
  LOG_WARN("refused");
  LOG_INFO("opened");
  LOG_DEBUG("R 00 00");

  const auto lines = testing_log::SplitLines(out.Text());
  ASSERT_EQ(lines.size(), 3u) << out.Text();
  const std::string head = R"(^[0-2][0-9]:[0-5][0-9]:[0-5][0-9] .{25} \.\.\\logic\\register\.cp )";
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(head + R"(\[ERROR\] Регистр не найден$)")))
      << lines[0];
  EXPECT_TRUE(std::regex_match(lines[1], std::regex(head + R"(\[WARN\] refused$)"))) << lines[1];
  EXPECT_TRUE(std::regex_match(lines[2], std::regex(head + "opened$"))) << lines[2];
}

// The announcement is a diagnostic: on standard error, so that what a program prints on
// standard output (a JSON dump) stays what was asked for.
TEST_F(Console, NoDestinationAnnouncesItselfOnStandardErrorAndWritesNothing) {
  testing_log::CoutCapture out;
  std::ostringstream err;
  std::streambuf* const oldErr = std::cerr.rdbuf(err.rdbuf());
  InitEventLog("RiraDevir", "dest=no");
  LOG_ERROR("dropped");
  LOG_INFO("dropped");
  std::cerr.rdbuf(oldErr);
  EXPECT_EQ(out.Text(), "");
  EXPECT_EQ(err.str(), "Working without logging\n");
}

// Checking a set-up installs nothing: no file is made and nothing is announced.
TEST_F(Console, CheckingASetUpHasNoEffects) {
  testing_log::CoutCapture out;
  std::ostringstream err;
  std::streambuf* const oldErr = std::cerr.rdbuf(err.rdbuf());
  const auto dir = std::filesystem::temp_directory_path() / "riradevir-check-log";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  EXPECT_NO_THROW(CheckLogSetup("dest=no"));
  EXPECT_NO_THROW(CheckLogSetup("dest=file://" + (dir / "x.log").string()));
  EXPECT_THROW(CheckLogSetup("dest=nowhere://x"), std::logic_error);
  EXPECT_THROW(CheckLogSetup("dest=syslog"), std::logic_error);
  std::cerr.rdbuf(oldErr);
  EXPECT_EQ(err.str(), "");
  EXPECT_FALSE(std::filesystem::exists(dir / "x.log"));
  // A file log is made by its first record.
  InitEventLog("RiraDevir", "dest=file://" + (dir / "x.log").string());
  EXPECT_FALSE(std::filesystem::exists(dir / "x.log"));
  LOG_ERROR("first");
  EXPECT_TRUE(std::filesystem::exists(dir / "x.log"));
  ResetEventLogForTests();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace riradevir
