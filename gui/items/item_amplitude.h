#pragma once
// The amplitude row: its number is a percentage of full scale, shown in decibels. Typed
// decibels are never positive (6 dB means -6 dB); typed percentages are taken as they are.

#include "gui/items/item_dimension.h"

namespace riradevir {

// 10^(dB / 20) × 100.
double DbToPercent(double db);
// Below 1 % the floor of -78.3 dB; above 100 % the limit of 0 dB.
double PercentToDb(double percent);

class CItemAmplitude : public CItemDimension {
 public:
  explicit CItemAmplitude(QString caption, double value = 0, double* bind = nullptr);

  // "50 %" stores 50 and shows "-6.0206 dB"; "-6 dB" and "6 dB" store 50.1187...
  void SetValue(const QString& text) override;
  // Shows the percentage in decibels; the stored number is then what that text says.
  void SetDouble(double percent) override;
};

}  // namespace riradevir
