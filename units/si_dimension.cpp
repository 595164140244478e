#include "units/si_dimension.h"

#include <cwctype>
#include <stdexcept>

#include "units/dimension_errors.h"
#include "units/utf8.h"

namespace dim_parsing {

TSiDimension::TSiDimension(std::string name, bool exactPrefixes, int language, unsigned flags)
    : table_(TSiPrefixTable::Instance()),
      name_(std::move(name)),
      nameLength_(0),
      exactPrefixes_(exactPrefixes),
      language_(language) {
  const auto name32 = DecodeUtf8(name_);
  if (!name32) throw std::invalid_argument("unit name is not UTF-8");
  nameLength_ = name32->size();

  auto enter = [this](int index, bool longForm) {
    accepted_.emplace(*DecodeUtf8(table_->SpellingOf(index, language_, longForm)),
                      table_->FactorOf(index));
  };
  if (flags & kSmallPrefixes) {
    for (int i = 0; i <= TSiPrefixTable::kNoPrefix; ++i) enter(i, false);
  }
  if (flags & kLargePrefixes) {
    for (int i = TSiPrefixTable::kNoPrefix; i < TSiPrefixTable::kPrefixCount; ++i) {
      if (table_->HasLongForm(i, language_)) {
        enter(i, true);
        if (exactPrefixes_) enter(i, false);
      } else {
        enter(i, false);
      }
    }
  }
}

std::optional<double> TSiDimension::Lookup(const std::string& text) const {
  // The word ends with the name and the prefix is what stands before it: a name found
  // elsewhere in the word ("Hzx") would make a prefix of its first characters instead.
  if (!text.ends_with(name_)) return std::nullopt;
  auto prefix = DecodeUtf8(text);
  // A byte match of valid UTF-8 at the end of valid UTF-8 starts on a character, so the
  // decoded text holds at least as many characters as the name.
  if (!prefix || prefix->size() < nameLength_) return std::nullopt;
  prefix->resize(prefix->size() - nameLength_);
  if (!exactPrefixes_) {
    for (char32_t& c : *prefix) c = static_cast<char32_t>(std::towlower(static_cast<wint_t>(c)));
  }
  const auto found = accepted_.find(*prefix);
  if (found == accepted_.end()) return std::nullopt;
  return found->second;
}

bool TSiDimension::Accepts(const std::string& text) const {
  return Lookup(text).has_value();
}

double TSiDimension::Factor(const std::string& text) const {
  const auto factor = Lookup(text);
  if (!factor) throw std::logic_error(kDimensionNotFound);
  return *factor;
}

std::string TSiDimension::BaseName() const {
  return name_;
}

std::string TSiDimension::TextFor(double factor) const {
  for (const auto& [spelling, value] : accepted_) {
    if (value == factor) return EncodeUtf8(spelling);
  }
  throw std::logic_error(kDimensionNotFound);
}

std::vector<std::pair<std::string, double>> TSiDimension::Accepted() const {
  std::vector<std::pair<std::string, double>> out;
  for (const auto& [spelling, factor] : accepted_) out.emplace_back(EncodeUtf8(spelling), factor);
  return out;
}

}  // namespace dim_parsing
