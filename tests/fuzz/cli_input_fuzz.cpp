// fuzz-deps: cli
// What the command-line program reads from outside: a batch text is either planned or refused
// with an exception (nothing runs), and an earlier dump is either read or refused.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

#include "cli/subcommands.h"
#include "logic/register_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // A line that names a file is left to the file tests: reading /dev/zero would never end.
  if (text.find('/') != std::string::npos) return 0;
  try {
    std::istringstream in(text);
    riradevir::cli::PlanBatch(in);
  } catch (const std::exception&) {
  }
  // A damaged dump is refused with the dump's own error, nothing else.
  try {
    riradevir::ParseRegisterDump(text);
  } catch (const riradevir::TRegisterDumpError&) {
  }
  return 0;
}
