#pragma once
// The board's record of its traffic, for tests: every packet in and every reply out.

#include <string>

#include "sim/packet_result.h"

namespace riradevir::sim {

enum class TDirection { kToBoard, kFromBoard };

struct TTransfer {
  TDirection direction = TDirection::kToBoard;
  TBytes bytes;
  std::string note;  // why a packet had no effect, or what happened to a reply

  bool operator==(const TTransfer&) const = default;
};

}  // namespace riradevir::sim
