#include "units/quantity_text.h"

#include <locale>
#include <sstream>

namespace dim_parsing {

TQuantityText SplitQuantity(const std::string& text) {
  std::istringstream in(text);
  // The decimal point is '.' whatever locale the program runs in.
  in.imbue(std::locale::classic());
  TQuantityText out;
  double number = 0;
  if (!(in >> number)) return out;
  out.number = number;
  std::string unit;
  if (in >> unit) out.unit = std::move(unit);
  return out;
}

}  // namespace dim_parsing
