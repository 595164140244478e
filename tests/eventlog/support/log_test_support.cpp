/*
 * Reads a whole file as bytes, splits text into lines, builds the expected 25-character process
 * field from the calling thread's id, and gives each LogTest a reset log and an empty folder under
 * the temporary directory. SetUp removes any leftover folder of the same name before creating it,
 * and TearDown resets the log before deleting the folder.
 */
#include "eventlog/support/log_test_support.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "eventlog/event_log.h"

namespace riradevir::testing_log {

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string ExpectedProcessField(const std::string& name) {
  std::string text = name + "[" + std::to_string(gettid()) + "]";
  text.resize(25, ' ');
  return text;
}

void LogTest::SetUp() {
  ResetEventLogForTests();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id keeps the folders of test runs in separate processes apart.
  std::string folder =
      "eventlog-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name();
  std::replace(folder.begin(), folder.end(), '/', '_');  // parameterised test names
  dir_ = std::filesystem::temp_directory_path() / folder;
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
}

void LogTest::TearDown() {
  ResetEventLogForTests();
  std::filesystem::remove_all(dir_);
}

}  // namespace riradevir::testing_log
