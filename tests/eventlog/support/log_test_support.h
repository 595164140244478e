#pragma once
// Shared pieces of the event log tests: a clean log and a temporary folder per test,
// file reading, standard output capture.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace riradevir::testing_log {

std::string ReadBytes(const std::filesystem::path& path);
std::vector<std::string> SplitLines(const std::string& text);  // at '\n', ends dropped

// name[thread id of the calling thread], padded or cut to 25 as the log prints it.
std::string ExpectedProcessField(const std::string& name);

// Each test starts and ends with the log as before InitEventLog, in its own folder.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path dir_;
};

// Redirects std::cout into a string while alive.
class CoutCapture {
 public:
  CoutCapture() : old_(std::cout.rdbuf(text_.rdbuf())) {}
  ~CoutCapture() { std::cout.rdbuf(old_); }
  std::string Text() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::streambuf* old_;
};

}  // namespace riradevir::testing_log
