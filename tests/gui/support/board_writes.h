#pragma once
// The register writes a virtual board received, as (address, value), and the addresses it
// was asked to read, in order.

#include <utility>
#include <vector>

#include "sim/virtual_board.h"

namespace riradevir::testing {

inline std::vector<std::pair<int, int>> RegisterWrites(const sim::TVirtualBoard& board) {
  std::vector<std::pair<int, int>> writes;
  for (const auto& transfer : board.Transfers()) {
    const auto& b = transfer.bytes;
    if (transfer.direction == sim::TDirection::kToBoard && b.size() == 5 && b[0] == 0x20)
      writes.emplace_back(b[1] << 8 | b[2], b[3] << 8 | b[4]);
  }
  return writes;
}

inline std::vector<int> RegisterReads(const sim::TVirtualBoard& board) {
  std::vector<int> reads;
  for (const auto& transfer : board.Transfers()) {
    const auto& b = transfer.bytes;
    if (transfer.direction == sim::TDirection::kToBoard && b.size() == 3 && b[0] == 0x10)
      reads.push_back(b[1] << 8 | b[2]);
  }
  return reads;
}

}  // namespace riradevir::testing
