#pragma once
// A grid row that edits a physical quantity with a unit. Typed text such as "1.5 MHz",
// "250us" or "7" (the display unit is assumed) is parsed into the row's number in a fixed
// display unit, kept in the bound double of the owning pane, and always shown as the number,
// one space and the display unit. Text that cannot be parsed is silently replaced by the
// previous text.

#include <QString>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "gui/propertygrid/grid_item_double.h"
#include "logic/value_rules.h"
#include "units/dimension_set.h"

namespace riradevir {

class CItemDimension : public CPropertyGridItemDouble {
 public:
  struct TUnitEntry {
    const dim_parsing::TDimension* dimension;  // owned by the row's unit set
    bool isDefault;
    double scale;  // the factor of this unit's display form in base units
  };

  // The number format starts as "%g" whatever `format` says.
  explicit CItemDimension(QString caption, double value = 0, const QString& format = {},
                          double* bind = nullptr);

  // Appends an accepted unit. The first unit, and every later default one, becomes the
  // display unit with `scale` as the display scale.
  void AddUnit(std::unique_ptr<dim_parsing::TDimension> dimension, bool isDefault, double scale);
  // Ends construction: throws "empty dimension set" without units, otherwise puts the
  // display unit on the current value text.
  void FinishSetup();
  // Replaces the number format and shows the current value again in it.
  void SetFormat(const QString& format);
  void SetDisplayScale(double scale) { displayScale_ = scale; }
  double DisplayScale() const { return displayScale_; }
  // Binds the row to another variable (nullptr unbinds) and shows its value.
  void Rebind(double* bind);

  const std::vector<TUnitEntry>& UnitTable() const { return unitTable_; }
  std::size_t DefaultUnit() const { return defaultUnit_; }

  // The rule an edit must keep (asked at each edit, so it can follow the clock): a typed
  // value outside it is refused with the rule's message and the row keeps its value.
  void SetRule(std::function<TValueRule()> rule) { rule_ = std::move(rule); }
  const std::function<TValueRule()>& Rule() const { return rule_; }
  void CheckEdit(const QString& text) const override;

  void SetValue(const QString& text) override;
  // Stores the number and the bound variable, then shows it through SetValue (which parses
  // the shown text again, so the number is what the text says).
  void SetDouble(double value) override;
  // Follows the bound variable when it was changed elsewhere.
  void OnBeforeInsert() override;

  virtual QString FormatNumber(double value) const;
  // Tidies the unit part of a text: a text naming one of the units gets its spaces removed
  // and one space put before the unit word ("1.5 M Hz" -> "1.5 MHz"); any other text gets
  // the display unit appended ("1.5" -> "1.5 MHz").
  virtual void AttachUnit(QString& text) const;

 protected:
  const dim_parsing::TDimensionSet& Units() const { return units_; }
  // The typed quantity of a tidied text in the display unit, or throws.
  double ParseToDisplay(const QString& text) const;
  // The number typed text stands for, in the unit the row keeps; none for a text the row
  // cannot read.
  virtual std::optional<double> ParseEdit(const QString& text) const;
  // Runs `apply`; if it throws, shows `previous` again through SetValue, once: a previous
  // text that fails as well leaves the row as it is.
  template <class F>
  void ApplyOrRestore(QString previous, F apply) {
    try {
      apply();
      return;
    } catch (const std::exception&) {
    }
    if (restoring_) return;
    restoring_ = true;
    SetValue(previous);
    restoring_ = false;
  }

 private:
  dim_parsing::TDimensionSet units_;
  std::vector<TUnitEntry> unitTable_;
  std::size_t defaultUnit_ = 0;
  double displayScale_ = 1;
  bool restoring_ = false;
  std::function<TValueRule()> rule_;
};

}  // namespace riradevir
