#pragma once
// What the registers view holds of one register copy: the value last read or written and
// the value at the previous full update. The view keeps these in a list that never moves
// them, so its rows can point into it.

#include <cstdint>
#include <list>
#include <optional>
#include <string>

namespace riradevir {

// How a register differs from a compared snapshot.
struct TSnapshotDifference {
  bool listed = true;                          // false: the snapshot does not list it
  std::optional<std::uint16_t> snapshotValue;  // none: listed without a value
};

struct TRegisterRecord {
  std::uint16_t currentValue = 0;
  std::uint16_t referenceValue = 0;
  int channel = -1;  // 0, 1; -1 for chip-wide registers
  int profile = -1;  // 0..63, kAllProfiles (64), or -1 for registers without profiles
  int id = 0;
  std::string caption;
  // Set while a snapshot is compared and the register differs from it.
  std::optional<TSnapshotDifference> difference;
};

using TRegisterRecords = std::list<TRegisterRecord>;

}  // namespace riradevir
