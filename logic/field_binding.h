#pragma once
// What the register fields view holds of one bit field: where it lives and the variable its
// row is bound to.

#include <cstdint>

namespace riradevir {

struct TFieldBinding {
  enum class Kind { Number, Flag, Command };
  int id = 0;       // register id
  int fieldId = 0;  // the field within the register
  Kind kind = Kind::Number;
  std::int32_t* value = nullptr;  // the row's variable; none for a command
  int channel = -1;               // 0 or 1 for a channel's copy, -1 for chip-wide registers
};

}  // namespace riradevir
