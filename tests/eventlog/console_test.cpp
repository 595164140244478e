// The console destinations: cout writes UTF-8 lines, "no" announces itself and writes nothing.
#include <gtest/gtest.h>

#include <regex>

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

TEST_F(Console, NoDestinationAnnouncesItselfAndWritesNothing) {
  testing_log::CoutCapture out;
  InitEventLog("RiraDevir", "dest=no");
  LOG_ERROR("dropped");
  LOG_INFO("dropped");
  EXPECT_EQ(out.Text(), "Working without logging\n");
}

}  // namespace
}  // namespace riradevir
