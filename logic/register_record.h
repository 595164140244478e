#pragma once
// What the registers view holds of one register copy: the value last read or written and
// the value at the previous full update. The view keeps these in a list that never moves
// them, so its rows can point into it.

#include <cstdint>
#include <list>
#include <string>

namespace riradevir {

struct TRegisterRecord {
  std::uint16_t currentValue = 0;
  std::uint16_t referenceValue = 0;
  int channel = -1;  // 0, 1; -1 for chip-wide registers
  int profile = -1;  // 0..63, kAllProfiles (64), or -1 for registers without profiles
  int id = 0;
  std::string caption;
};

using TRegisterRecords = std::list<TRegisterRecord>;

}  // namespace riradevir
