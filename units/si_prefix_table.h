#pragma once
// The SI decimal prefixes: factors and spellings, one table for the whole process.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "units/spelling_order.h"

namespace dim_parsing {

inline constexpr int kLatin = 0;
inline constexpr int kCyrillic = 1;

// 10 to an integer power through the one routine every factor comes from, so that equal
// exponents always give bit-identical doubles and factors can be compared exactly.
double PowerOfTen(int exponent);

class TSiPrefixTable {
 public:
  static constexpr int kPrefixCount = 21;  // indices 0..20, 10^-24 .. 10^24
  static constexpr int kNoPrefix = 10;     // factor exactly 1, empty spelling

  // Built on the first call, shared by every SI unit, kept until the process ends.
  static std::shared_ptr<const TSiPrefixTable> Instance();

  // Throws "wrong base dimension" for an index outside 0..20.
  double FactorOf(int index) const;

  // The first spelling of that index in map order (so 13 is "K", not "k"); throws
  // "proper dimension not found" when the language has no such spelling.
  std::string SpellingOf(int index, int language, bool longForm) const;

  // Whether the language has a long spelling for the index; throws "proper dimension not
  // found" when it has no short spelling for it.
  bool HasLongForm(int index, int language) const;

  // The short or long spellings of a language with their indices, in map order.
  std::vector<std::pair<std::string, int>> Spellings(int language, bool longForm) const;

  TSiPrefixTable(const TSiPrefixTable&) = delete;
  TSiPrefixTable& operator=(const TSiPrefixTable&) = delete;

 private:
  using TSpellingMap = std::map<std::u32string, int, TSpellingLess>;

  TSiPrefixTable();
  const TSpellingMap* MapOf(int language, bool longForm) const;

  double factors_[kPrefixCount];
  TSpellingMap short_[2];
  TSpellingMap long_[2];
};

}  // namespace dim_parsing
