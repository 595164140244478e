#pragma once
// The amplitude row: its number is a percentage of full scale, shown in decibels. Typed
// decibels are never positive (6 dB means -6 dB); typed percentages are taken as they are.

#include "gui/items/item_dimension.h"
#include "units/value_entry.h"

namespace riradevir {

// The conversions live with the units, where the command-line program uses them too.
using dim_parsing::DbToPercent;
using dim_parsing::PercentToDb;

class CItemAmplitude : public CItemDimension {
 public:
  explicit CItemAmplitude(QString caption, double value = 0, double* bind = nullptr);

  // "50 %" stores 50 and shows "-6.0206 dB"; "-6 dB" and "6 dB" store 50.1187...
  void SetValue(const QString& text) override;
  // Shows the percentage in decibels; the stored number is then what that text says.
  void SetDouble(double percent) override;

 protected:
  std::optional<double> ParseEdit(const QString& text) const override;

 private:
  // The percentage typed text stands for; throws for text the row cannot read.
  double PercentOf(const QString& text) const;
};

}  // namespace riradevir
