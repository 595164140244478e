// fuzz-deps: units
// The splitter alone: any text gives either no number (and then no unit word), or a finite
// number and at most one unit word, a non-empty run of the text without white space.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "units/quantity_text.h"

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const dim_parsing::TQuantityText quantity = dim_parsing::SplitQuantity(text);
  if (!quantity.number) {
    if (quantity.unit) std::abort();
    return 0;
  }
  if (!std::isfinite(*quantity.number)) std::abort();
  if (quantity.unit) {
    const std::string& unit = *quantity.unit;
    if (unit.empty() || text.find(unit) == std::string::npos) std::abort();
    for (const char c : unit) {
      if (IsSpace(c)) std::abort();
    }
  }
  return 0;
}
