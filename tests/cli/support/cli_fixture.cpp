/*
 * Each test runs in its own temporary working folder, with the fixture's virtual USB backend
 * installed for the whole process; the destructor restores the previous folder and backend in
 * reverse order. Every run resets the process state, clears the transfers recorded on each board,
 * passes the input through string streams to cli::RunCli, then resets again before collecting its
 * output. TransfersOfLastRun therefore counts only the traffic of the most recent run.
 */
#include "cli/support/cli_fixture.h"

#include <fstream>
#include <sstream>

#include "cli/cli.h"
#include "eventlog/event_log.h"
#include "logic/emulation_mode.h"
#include "logic/io_layer.h"
#include "logic/io_wrapper.h"
#include "logic/registers_set.h"
#include "testing/process_state.h"

namespace riradevir::testing {
CliTest::CliTest() {
  previousDir_ = std::filesystem::current_path();
  std::filesystem::current_path(dir_.Path());
  // ExchangeUsbBackend hands back the backend it replaces, which is kept so the destructor can
  // reinstall it.
  previousBackend_ = ExchangeUsbBackend(backend);
  board = backend->AddBoard();
  ResetProcessState();
}

CliTest::~CliTest() {
  ResetProcessState();
  // Backend and folder are restored in the reverse order of the constructor.
  ExchangeUsbBackend(previousBackend_);
  std::filesystem::current_path(previousDir_);
}

TCliResult CliTest::Run(const std::vector<std::string>& args, const std::string& input) {
  return RunWith(args, input, backend);
}

TCliResult CliTest::RunOwnBackend(const std::vector<std::string>& args) {
  TCliResult result = RunWith(args, "", nullptr);
  // The run was given no backend and chose its own, so the fixture's backend is put back in place
  // for later runs and for TransfersOfLastRun.
  ExchangeUsbBackend(backend);
  return result;
}

TCliResult CliTest::RunWith(const std::vector<std::string>& args, const std::string& input,
                            std::shared_ptr<TUsbBackend> chosen) {
  ResetProcessState();
  // Clearing every board here is what limits TransfersOfLastRun to this run alone.
  for (const auto& each : backend->Boards()) each->ClearTransfers();
  std::istringstream in(input);
  std::ostringstream out, err;
  TCliResult result;
  result.status = cli::RunCli(args, {in, out, err, terminal}, chosen);
  // The wrapper holds the event log's file open; a new process would start afresh.
  ResetProcessState();
  result.out = out.str();
  result.err = err.str();
  return result;
}

std::size_t CliTest::TransfersOfLastRun() const {
  std::size_t count = 0;
  for (const auto& each : backend->Boards()) count += each->Transfers().size();
  return count;
}

std::filesystem::path CliTest::WriteFile(const std::string& name, const std::string& text) const {
  const auto path = dir_.Path() / name;
  // Binary mode writes the text byte for byte, with no newline translation.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

}  // namespace riradevir::testing
