/*
 * Case-insensitive text helpers built on FoldCase, applied one char at a time.
 */
#include "logic/text_case.h"

#include <algorithm>

namespace riradevir {

std::string FoldedCase(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = FoldCase(c);
  return folded;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  // Sizes are compared first, so std::equal never reads past b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return FoldCase(x) == FoldCase(y);
         });
}

}  // namespace riradevir
