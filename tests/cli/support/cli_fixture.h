#pragma once
// Runs the command-line program in process against virtual boards the test holds, in a fresh
// working folder (for Events.log and locals.ini), with the process-wide objects reset before
// every run, as a new process would have them.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "logic/usb_backend.h"
#include "sim/virtual_backend.h"

namespace riradevir::testing {

struct TCliResult {
  int status = -1;
  std::string out;
  std::string err;
};

class CliTest : public ::testing::Test {
 protected:
  CliTest();
  ~CliTest() override;

  // One run of the program on the fixture's boards; `input` is its standard input.
  TCliResult Run(const std::vector<std::string>& args, const std::string& input = "");
  // One run that chooses its USB backend from its options, as the program does.
  TCliResult RunOwnBackend(const std::vector<std::string>& args);
  // Board traffic to and from every board since the last run began.
  std::size_t TransfersOfLastRun() const;

  const std::filesystem::path& Dir() const { return dir_.Path(); }
  std::filesystem::path WriteFile(const std::string& name, const std::string& text) const;

  std::shared_ptr<sim::TVirtualUsbBackend> backend = std::make_shared<sim::TVirtualUsbBackend>();
  std::shared_ptr<sim::TVirtualBoard> board;  // the first board, added by the fixture
  bool terminal = false;                      // the runs' output is a terminal

 private:
  TCliResult RunWith(const std::vector<std::string>& args, const std::string& input,
                     std::shared_ptr<TUsbBackend> chosen);

  TTempDir dir_;
  std::filesystem::path previousDir_;
  std::shared_ptr<TUsbBackend> previousBackend_;
};

}  // namespace riradevir::testing
