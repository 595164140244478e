/*
 * Keeps the number as a double and shows it through FormatDoubleText in the row's format. Typed
 * text is read by LeadingDouble, and the bound double is written on every store and read back on
 * reinsert.
 */
#include "gui/propertygrid/grid_item_double.h"

#include "gui/propertygrid/grid_text.h"

namespace riradevir {

CPropertyGridItemDouble::CPropertyGridItemDouble(QString caption, double value, QString format,
                                                 double* bind)
    : CPropertyGridItem(std::move(caption)),
      value_(bind ? *bind : value),
      bind_(bind),
      format_(IsDoubleFormat(format) ? format : QStringLiteral("%g")) {
  // The text is set through the base, so construction neither parses it nor writes the bound
  // variable.
  CPropertyGridItem::SetValue(FormatDoubleText(format_, value_));
}

void CPropertyGridItemDouble::StoreDouble(double value) {
  value_ = value;
  if (bind_) *bind_ = value;
}

void CPropertyGridItemDouble::SetDouble(double value) {
  StoreDouble(value);
  CPropertyGridItem::SetValue(FormatDoubleText(format_, value));
}

void CPropertyGridItemDouble::SetValue(const QString& text) {
  if (const auto number = LeadingDouble(text)) SetDouble(*number);
}

void CPropertyGridItemDouble::OnBeforeInsert() {
  // An exact comparison, so any change to the bound variable, however small, is shown again.
  if (bind_ && *bind_ != value_) SetDouble(*bind_);
}

}  // namespace riradevir
