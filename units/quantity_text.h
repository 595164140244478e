#pragma once
// How a typed quantity splits into its number and its unit word. The value rows split texts
// the same way when they tidy the unit part, so the rules live here once.

#include <optional>
#include <string>

namespace dim_parsing {

struct TQuantityText {
  // Empty when the text does not begin (after white space) with a decimal number.
  std::optional<double> number;
  // The next white-space-delimited word after the number; empty when there is none or the
  // number could not be read.
  std::optional<std::string> unit;
};

// The number is read by the standard stream rules in the classic locale, so "1.5MHz" gives
// 1.5 and leaves "MHz"; a number out of the range of double is no number.
TQuantityText SplitQuantity(const std::string& text);

}  // namespace dim_parsing
