/*
 * AddUnit fills the unit set and a table of display scales, and FinishSetup must follow to put the
 * display unit on the starting text. Each edit goes through AttachUnit, ParseToDisplay,
 * FormatNumber and AttachUnit again. The number is stored before the text is shown, and any throw
 * along the way falls to ApplyOrRestore.
 */
#include "gui/items/item_dimension.h"

#include <cmath>
#include <stdexcept>

#include "gui/propertygrid/grid_text.h"
#include "gui/support/qt_text.h"
#include "units/quantity_text.h"
#include "units/si_prefix_table.h"
#include "units/value_entry.h"

namespace riradevir {

CItemDimension::CItemDimension(QString caption, double value, const QString&, double* bind)
    : CPropertyGridItemDouble(std::move(caption), value, QStringLiteral("%g"), bind) {}

void CItemDimension::AddUnit(std::unique_ptr<dim_parsing::TDimension> dimension, bool isDefault,
                             double scale) {
  const dim_parsing::TDimension& added = units_.Add(std::move(dimension));
  unitTable_.push_back({&added, isDefault, scale});
  // The first unit added becomes the display unit, and each later default replaces it, so the last
  // default added wins.
  if (isDefault || unitTable_.size() == 1) {
    defaultUnit_ = unitTable_.size() - 1;
    displayScale_ = scale;
  }
}

void CItemDimension::FinishSetup() {
  if (unitTable_.empty()) throw std::logic_error("empty dimension set");
  QString text = Value();
  AttachUnit(text);
  CPropertyGridItem::SetValue(text);
}

void CItemDimension::SetFormat(const QString& format) {
  SetFormatText(IsDoubleFormat(format) ? format : QStringLiteral("%g"));
  SetValue(Value());
}

void CItemDimension::Rebind(double* bind) {
  BindToDouble(bind);
  if (bind) SetDouble(*bind);
}

QString CItemDimension::FormatNumber(double value) const {
  return FormatDoubleText(Format(), value);
}

void CItemDimension::AttachUnit(QString& text) const {
  if (unitTable_.empty()) throw std::logic_error("empty dimension set");
  for (const TUnitEntry& entry : unitTable_) {
    const QString name = ToQString(entry.dimension->BaseName());
    // QString::contains matches an empty name in any text, so units without a base name are
    // skipped.
    if (name.isEmpty() || !text.contains(name)) continue;
    text.remove(QLatin1Char(' '));
    const dim_parsing::TQuantityText quantity = dim_parsing::SplitQuantity(text.toStdString());
    if (quantity.unit && !quantity.unit->empty()) {
      const QString word = ToQString(*quantity.unit);
      text.replace(word, QLatin1Char(' ') + word);
    }
    return;
  }
  // No unit is named, so the display unit's prefixed form for the current display scale is
  // appended after one space.
  const dim_parsing::TDimension& unit = *unitTable_[defaultUnit_].dimension;
  text += QLatin1Char(' ') + ToQString(unit.TextFor(displayScale_)) + ToQString(unit.BaseName());
}

double CItemDimension::ParseToDisplay(const QString& text) const {
  const std::string bytes = text.toStdString();
  const dim_parsing::TParsedValue parsed = units_.Parse(bytes);
  // Parse() accepted the text, so it has a number; its unit word (or the set's default)
  // gives the factor, applied together with the display scale.
  const dim_parsing::TQuantityText quantity = dim_parsing::SplitQuantity(bytes);
  const double factor =
      parsed.dimension->Factor(quantity.unit ? *quantity.unit : units_.DefaultUnit());
  // The number is rescaled from the typed unit's factor to the display scale. An infinite or NaN
  // result throws here, before anything is stored.
  const double number = dim_parsing::Rescale(*quantity.number, factor, displayScale_);
  if (!std::isfinite(number)) throw std::logic_error("value out of range");
  return number;
}

std::optional<double> CItemDimension::ParseEdit(const QString& text) const {
  try {
    QString typed = text;
    AttachUnit(typed);
    return ParseToDisplay(typed);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void CItemDimension::CheckEdit(const QString& text) const {
  CPropertyGridItemDouble::CheckEdit(text);
  if (!rule_) return;
  // Only readable text is checked against the rule; unreadable text passes here and is turned back
  // by SetValue's restore.
  if (const std::optional<double> number = ParseEdit(text)) CheckValue(rule_(), *number);
}

void CItemDimension::SetValue(const QString& text) {
  ApplyOrRestore(Value(), [&] {
    QString typed = text;
    AttachUnit(typed);
    const double number = ParseToDisplay(typed);
    QString shown = FormatNumber(number);
    AttachUnit(shown);
    // Stored only after parsing and formatting succeeded, so refused text leaves the number and
    // the bound variable as they were.
    StoreDouble(number);
    CPropertyGridItem::SetValue(shown);
  });
}

void CItemDimension::SetDouble(double value) {
  StoreDouble(value);
  SetValue(FormatNumber(value));
}

void CItemDimension::OnBeforeInsert() {
  // Re-shows only when the bound variable no longer matches the row's number.
  if (BoundVariable() && *BoundVariable() != GetDouble()) SetDouble(*BoundVariable());
}

}  // namespace riradevir
