/*
 * Implements a prefix-free unit: a text is accepted only when it equals the name byte for byte,
 * its factor is then 1, and it offers no prefix text for any factor.
 */
#include "units/simple_dimension.h"

#include <stdexcept>
#include <utility>

#include "units/dimension_errors.h"

namespace dim_parsing {

TSimpleDimension::TSimpleDimension(std::string name) : name_(std::move(name)) {}

bool TSimpleDimension::Accepts(const std::string& text) const {
  return text == name_;
}

double TSimpleDimension::Factor(const std::string& text) const {
  if (!Accepts(text)) throw std::logic_error(kDimensionNotFound);
  return 1.0;
}

std::string TSimpleDimension::BaseName() const {
  return name_;
}

std::string TSimpleDimension::TextFor(double) const {
  return {};
}

}  // namespace dim_parsing
