#pragma once
// A floating-point row, optionally bound to a double of the owner.

#include "gui/propertygrid/grid_item.h"

namespace riradevir {

class CPropertyGridItemDouble : public CPropertyGridItem {
 public:
  // `format` is a printf format with one floating-point conversion ("%g" when empty or
  // unusable). With `bind` the row starts at *bind (not `value`), writes every new number
  // into it, and shows it again whenever it is (re)inserted.
  explicit CPropertyGridItemDouble(QString caption, double value = 0, QString format = {},
                                   double* bind = nullptr);

  // Stores the number (and the bound variable) and shows it in the row's format.
  virtual void SetDouble(double value);
  double GetDouble() const { return value_; }
  // Typed text: the number at its start; a text without one leaves the row as it was.
  void SetValue(const QString& text) override;
  // Follows the bound variable when it was changed elsewhere.
  void OnBeforeInsert() override;

  const QString& Format() const { return format_; }
  double* BoundVariable() const { return bind_; }
  // Binds to another variable (nullptr unbinds) without showing it.
  void BindToDouble(double* bind) { bind_ = bind; }

 protected:
  // The number and the bound variable, nothing shown.
  void StoreDouble(double value);
  void SetFormatText(const QString& format) { format_ = format; }

 private:
  double value_ = 0;
  double* bind_ = nullptr;
  QString format_;
};

}  // namespace riradevir
