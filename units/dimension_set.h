#pragma once
// The units one input field accepts, tried in the order they were added.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "units/dimension.h"

namespace dim_parsing {

struct TParsedValue {
  double value = 0;                       // in base units
  const TDimension* dimension = nullptr;  // the accepting unit, owned by the set
  std::size_t index = 0;                  // its position in the set, from 0
};

class TDimensionSet {
 public:
  TDimensionSet() = default;
  TDimensionSet(const TDimensionSet&) = delete;
  TDimensionSet& operator=(const TDimensionSet&) = delete;
  TDimensionSet(TDimensionSet&&) = default;
  TDimensionSet& operator=(TDimensionSet&&) = default;

  // Takes ownership and returns the unit, which lives as long as the set.
  TDimension& Add(std::unique_ptr<TDimension> dimension);

  // A number, then an optional unit word (the default unit text when there is none); the
  // first unit that accepts the word gives the factor. Any other text, including broken
  // UTF-8, throws "proper dimension not found".
  TParsedValue Parse(const std::string& text) const;

  std::size_t Size() const { return dimensions_.size(); }
  const TDimension& At(std::size_t index) const { return *dimensions_.at(index); }

  // Empty unless set.
  const std::string& DefaultUnit() const { return defaultUnit_; }
  void SetDefaultUnit(std::string unit) { defaultUnit_ = std::move(unit); }

 private:
  std::vector<std::unique_ptr<TDimension>> dimensions_;
  std::string defaultUnit_;
};

}  // namespace dim_parsing
