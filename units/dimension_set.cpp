/*
 * Keeps one input field's units in insertion order; Parse splits the number from the unit word,
 * uses the default unit when the word is missing, and scales by the first unit that accepts it.
 */
#include "units/dimension_set.h"

#include <stdexcept>

#include "units/dimension_errors.h"
#include "units/quantity_text.h"

namespace dim_parsing {

TDimension& TDimensionSet::Add(std::unique_ptr<TDimension> dimension) {
  if (!dimension) throw std::invalid_argument("null dimension");
  dimensions_.push_back(std::move(dimension));
  return *dimensions_.back();
}

TParsedValue TDimensionSet::Parse(const std::string& text) const {
  const TQuantityText quantity = SplitQuantity(text);
  // Without a number there is no unit word to read either.
  if (!quantity.number) throw std::logic_error(kDimensionNotFound);
  const std::string& unit = quantity.unit ? *quantity.unit : defaultUnit_;
  for (std::size_t i = 0; i < dimensions_.size(); ++i) {
    const TDimension& dimension = *dimensions_[i];
    // An earlier unit that also accepts the word wins, so insertion order fixes the returned
    // index.
    if (dimension.Accepts(unit)) return {*quantity.number * dimension.Factor(unit), &dimension, i};
  }
  throw std::logic_error(kDimensionNotFound);
}

}  // namespace dim_parsing
