#pragma once
// The command-line program as a function, so that tests run it in process: one command line
// (without the program name) in, the exit status out.

#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace riradevir {
class TUsbBackend;
}

namespace riradevir::cli {

// Exit statuses.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;  // the board or a file failed
constexpr int kExitUsage = 2;    // the command line is wrong; nothing reached the board

struct TCliStreams {
  std::istream& in;       // `batch -` reads its commands from here
  std::ostream& out;      // the requested output
  std::ostream& err;      // error messages
  bool terminal = false;  // `out` is a terminal: progress shows as a bar
};

// `backend`, when given, replaces the USB backend that the options would choose, so that a
// test can hand in virtual boards it watches.
int RunCli(const std::vector<std::string>& args, const TCliStreams& streams,
           std::shared_ptr<TUsbBackend> backend = nullptr);

// The long options of the program (under "") and of each subcommand, each with whether it
// takes a value, as the parser defines them; the bash completion is checked against it.
using TCommandLineNames = std::map<std::string, std::map<std::string, bool>>;
TCommandLineNames CommandLineNames();

}  // namespace riradevir::cli
