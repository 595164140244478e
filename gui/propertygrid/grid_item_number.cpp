/*
 * Keeps a 32-bit integer and shows it in decimal with QString::number. Typed text is parsed by
 * LeadingInt32, so only its leading integer counts, and a bound integer is written on every store
 * and read again on reinsert.
 */
#include "gui/propertygrid/grid_item_number.h"

#include "gui/propertygrid/grid_text.h"

namespace riradevir {

CPropertyGridItemNumber::CPropertyGridItemNumber(QString caption, std::int32_t value,
                                                 std::int32_t* bind)
    : CPropertyGridItem(std::move(caption)), value_(bind ? *bind : value), bind_(bind) {
  // Shown through the base, so construction neither parses text nor writes the bound variable.
  CPropertyGridItem::SetValue(QString::number(value_));
}

void CPropertyGridItemNumber::StoreNumber(std::int32_t value) {
  value_ = value;
  if (bind_) *bind_ = value;
}

void CPropertyGridItemNumber::SetNumber(std::int32_t value) {
  StoreNumber(value);
  CPropertyGridItem::SetValue(QString::number(value));
}

void CPropertyGridItemNumber::SetValue(const QString& text) {
  // Example: "42 px" gives 42, while "px" leaves the row unchanged.
  if (const auto number = LeadingInt32(text)) SetNumber(*number);
}

void CPropertyGridItemNumber::OnBeforeInsert() {
  if (bind_ && *bind_ != value_) SetNumber(*bind_);
}

}  // namespace riradevir
