#pragma once
// The quantity rows with one kind of unit: frequency shown in MHz, phase in degrees, and a
// time interval shown with the prefix of its display scale (ms unless set, e.g. us).

#include "gui/items/item_dimension.h"

namespace riradevir {

// Accepts Hz with every SI prefix (Latin spelling, as typed: "MHz", "KHz", "MegHz").
class CItemFrequency : public CItemDimension {
 public:
  explicit CItemFrequency(QString caption, double value = 0, double* bind = nullptr);
};

// Accepts "deg" only.
class CItemPhase : public CItemDimension {
 public:
  explicit CItemPhase(QString caption, double value = 0, double* bind = nullptr);
};

// Accepts s with the small SI prefixes ("s", "ms", "us", "ns", ...).
class CItemTimeInt : public CItemDimension {
 public:
  explicit CItemTimeInt(QString caption, double value = 0, double* bind = nullptr);
};

}  // namespace riradevir
