#pragma once
// What the microcontroller does with one packet from the host: the replies it sends back,
// and, when the packet had no effect, why.

#include <cstdint>
#include <string>
#include <vector>

namespace riradevir::sim {

using TBytes = std::vector<std::uint8_t>;

struct TReplyPart {
  TBytes bytes;
  int flashOperations = 0;  // flash work done before this part is sent
};

struct TPacketResult {
  std::vector<TReplyPart> replies;
  std::string note;  // empty when the packet was handled
};

}  // namespace riradevir::sim
