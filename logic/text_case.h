#pragma once
// Names the user types (registers, dump keys) match in any case of the Latin letters; other
// bytes, UTF-8 included, match only themselves.

#include <string>
#include <string_view>

namespace riradevir {

// 'A'..'Z' as 'a'..'z'; every other byte as it is.
constexpr char FoldCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string FoldedCase(std::string_view text);
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

}  // namespace riradevir
