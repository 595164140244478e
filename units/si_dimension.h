#pragma once
// An SI unit ("Hz", "s") that takes decimal prefixes from the shared prefix table.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "units/dimension.h"
#include "units/si_prefix_table.h"
#include "units/spelling_order.h"

namespace dim_parsing {

// Which prefixes a unit takes; index 10 (no prefix) belongs to both ranges.
inline constexpr unsigned kSmallPrefixes = 1;  // indices 0..10
inline constexpr unsigned kLargePrefixes = 2;  // indices 10..20

class TSiDimension : public TDimension {
 public:
  // exactPrefixes: prefixes are matched as typed, and a large prefix with a long form is
  // accepted in both forms; otherwise the typed prefix is lowered first and only the long
  // form is accepted. language: kLatin or kCyrillic (anything else with prefixes enabled
  // throws "proper dimension not found"). flags: kSmallPrefixes | kLargePrefixes.
  TSiDimension(std::string name, bool exactPrefixes, int language, unsigned flags);

  // The text must end with the name; its prefix is what stands before the name.
  bool Accepts(const std::string& text) const override;
  double Factor(const std::string& text) const override;
  std::string BaseName() const override;
  // The first accepted spelling, in map order, whose factor equals this one exactly.
  std::string TextFor(double factor) const override;

  // The accepted prefix spellings with their factors, in map order.
  std::vector<std::pair<std::string, double>> Accepted() const;

 private:
  std::optional<double> Lookup(const std::string& text) const;

  std::shared_ptr<const TSiPrefixTable> table_;
  std::string name_;
  std::size_t nameLength_;  // in characters
  std::map<std::u32string, double, TSpellingLess> accepted_;
  bool exactPrefixes_;
  int language_;
};

}  // namespace dim_parsing
