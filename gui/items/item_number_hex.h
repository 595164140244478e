#pragma once
// An integer row shown and typed in hexadecimal ("0x1F"; "1f", "0x1F" and "1F" all give 31).

#include "gui/propertygrid/grid_item_number.h"

namespace riradevir {

class CItemNumberHex : public CPropertyGridItemNumber {
 public:
  explicit CItemNumberHex(QString caption, std::int32_t value = 0, std::int32_t* bind = nullptr);

  // Shows "0x" and at least two upper-case digits.
  void SetNumber(std::int32_t value) override;
  // Reads a hexadecimal number as "%X" does; a text without one keeps the previous number.
  void SetValue(const QString& text) override;
};

}  // namespace riradevir
