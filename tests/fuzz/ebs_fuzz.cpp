// fuzz-deps: logic
// Configuration files: any bytes are either read or refused with a logic_error, blocks are
// handed over in file order only, and whatever reads completely is written back stably.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "logic/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace riradevir;
  const std::span<const std::uint8_t> bytes(data, size);
  int next = 0;  // 0 comment, 1 options, 2 and 3 the channels
  riradevir::TConfigurationHandlers handlers;
  handlers.comment = [&](const std::string&) {
    if (next++ != 0) std::abort();
  };
  handlers.options = [&](const TBoardSettings&) {
    if (next++ != 1) std::abort();
  };
  handlers.channel = [&](int channel, const TChannelConfiguration& block) {
    if (next++ != 2 + channel) std::abort();
    if (block.harmonicProfile < 0 || block.harmonicProfile >= kProfileCount) std::abort();
    for (const TModulationRow& row : block.modulation) {
      if (row.profile < 0 || row.profile >= kProfileCount) std::abort();
    }
  };
  try {
    ReadConfiguration(bytes, handlers);
  } catch (const std::logic_error&) {
    return 0;
  }
  // Texts read in another form are rewritten as UTF-16 once; after that nothing changes.
  const std::vector<std::uint8_t> once = WriteConfiguration(ReadConfiguration(bytes));
  if (WriteConfiguration(ReadConfiguration(once)) != once) std::abort();
  return 0;
}
