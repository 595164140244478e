/*
 * Builds the three quantity rows that each take one kind of unit. Each constructor passes an empty
 * unit set to CItemDimension, adds its single unit through AddUnit, and calls FinishSetup only
 * after that unit is in place.
 */
#include "gui/items/item_quantities.h"

#include "units/si_dimension.h"
#include "units/simple_dimension.h"

namespace riradevir {

using dim_parsing::PowerOfTen;
using dim_parsing::TSiDimension;
using dim_parsing::TSimpleDimension;

CItemFrequency::CItemFrequency(QString caption, double value, double* bind)
    : CItemDimension(std::move(caption), value, {}, bind) {
  // PowerOfTen(6) is the display scale of the hertz unit, so values appear in MHz while any prefix
  // can be typed.
  AddUnit(std::make_unique<TSiDimension>("Hz", true, dim_parsing::kLatin,
                                         dim_parsing::kSmallPrefixes | dim_parsing::kLargePrefixes),
          true, PowerOfTen(6));
  FinishSetup();
}

CItemPhase::CItemPhase(QString caption, double value, double* bind)
    : CItemDimension(std::move(caption), value, {}, bind) {
  // Phase has no prefixes, and a scale of 1 shows plain degrees.
  AddUnit(std::make_unique<TSimpleDimension>("deg"), true, 1);
  FinishSetup();
}

CItemTimeInt::CItemTimeInt(QString caption, double value, double* bind)
    : CItemDimension(std::move(caption), value, {}, bind) {
  // Only the small prefixes are accepted, so "ks" is refused; PowerOfTen(-3) makes ms the default
  // display scale.
  AddUnit(
      std::make_unique<TSiDimension>("s", true, dim_parsing::kLatin, dim_parsing::kSmallPrefixes),
      true, PowerOfTen(-3));
  FinishSetup();
}

}  // namespace riradevir
