/*
 * Builds the process-wide SI prefix table once. Factors come from PowerOfTen applied to each row's
 * exponent. Each language gets a short-spelling map and a long-spelling map from spelling to
 * prefix index, ordered by TSpellingLess. Lookups by index scan those maps in that order, so the
 * spelling order, not the row order, decides which spelling is returned. An unknown language
 * yields no map: SpellingOf and HasLongForm then throw, and Spellings returns nothing.
 */
#include "units/si_prefix_table.h"

#include <array>
#include <cmath>
#include <stdexcept>

#include "units/dimension_errors.h"
#include "units/utf8.h"

namespace dim_parsing {
namespace {

struct TPrefixRow {
  int exponent;
  // A row with one short spelling leaves the second element null, which Enter skips.
  std::array<const char*, 2> latinShort;  // nullptr: no further spelling
  std::array<const char*, 2> cyrillicShort;
  const char* latinLong;  // nullptr: none
  const char* cyrillicLong;
};

// Row i is prefix index i.
// clang-format off
constexpr TPrefixRow kRows[TSiPrefixTable::kPrefixCount] = {
    // exponent, Latin short, Cyrillic short, Latin long, Cyrillic long
    {-24, {"y"},      {"и"},      nullptr, nullptr},
    {-21, {"z"},      {"з"},      nullptr, nullptr},
    {-18, {"a"},      {"а"},      nullptr, nullptr},
    {-15, {"f"},      {"ф"},      nullptr, nullptr},
    {-12, {"p"},      {"п"},      nullptr, nullptr},
    { -9, {"n"},      {"н"},      nullptr, nullptr},
    { -6, {"u"},      {"мк"},     nullptr, nullptr},
    { -3, {"m"},      {"м"},      nullptr, nullptr},
    { -2, {"c"},      {"с"},      nullptr, nullptr},
    { -1, {"d"},      {"д"},      nullptr, nullptr},
    {  0, {""},       {""},       nullptr, nullptr},
    {  1, {"da"},     {"да"},     nullptr, nullptr},
    {  2, {"h"},      {"г"},      nullptr, nullptr},
    {  3, {"k", "K"}, {"к", "К"}, nullptr, nullptr},
    {  6, {"M"},      {"М"},      "Meg",   "Мег"},
    {  9, {"G"},      {"Г"},      nullptr, "Гиг"},
    { 12, {"T"},      {"Т"},      nullptr, nullptr},
    { 15, {"P"},      {"П"},      "Pet",   "Пет"},
    { 18, {"H"},      {"Э"},      "Hex",   nullptr},
    { 21, {"Z"},      {"З"},      "Zet",   "Зет"},
    { 24, {"Y"},      {"И"},      "Yot",   "Иот"},
};
// clang-format on

void Enter(std::map<std::u32string, int, TSpellingLess>& map, const char* spelling, int index) {
  // emplace leaves an existing key alone, so a spelling repeated under two indices would stay with
  // the lower, earlier-entered one.
  if (spelling != nullptr) map.emplace(*DecodeUtf8(spelling), index);
}

bool ValidIndex(int index) {
  return index >= 0 && index < TSiPrefixTable::kPrefixCount;
}

}  // namespace

double PowerOfTen(int exponent) {
  return std::pow(10.0, exponent);
}

std::shared_ptr<const TSiPrefixTable> TSiPrefixTable::Instance() {
  // The constructor is private, so std::make_shared cannot reach it and the pointer is made with
  // new; the local static is initialised once even under concurrent first calls.
  static const std::shared_ptr<const TSiPrefixTable> instance(new TSiPrefixTable);
  return instance;
}

TSiPrefixTable::TSiPrefixTable() {
  for (int i = 0; i < kPrefixCount; ++i) factors_[i] = PowerOfTen(kRows[i].exponent);
  for (int i = 0; i < kPrefixCount; ++i) {
    for (const char* spelling : kRows[i].latinShort) Enter(short_[kLatin], spelling, i);
    Enter(long_[kLatin], kRows[i].latinLong, i);
  }
  for (int i = 0; i < kPrefixCount; ++i) {
    for (const char* spelling : kRows[i].cyrillicShort) Enter(short_[kCyrillic], spelling, i);
    Enter(long_[kCyrillic], kRows[i].cyrillicLong, i);
  }
}

const TSiPrefixTable::TSpellingMap* TSiPrefixTable::MapOf(int language, bool longForm) const {
  if (language != kLatin && language != kCyrillic) return nullptr;
  // The check above keeps language a valid subscript of the two-element arrays.
  return longForm ? &long_[language] : &short_[language];
}

double TSiPrefixTable::FactorOf(int index) const {
  if (!ValidIndex(index)) throw std::logic_error(kWrongBaseDimension);
  return factors_[index];
}

std::string TSiPrefixTable::SpellingOf(int index, int language, bool longForm) const {
  if (const TSpellingMap* map = MapOf(language, longForm)) {
    // Scans in TSpellingLess order: for index 13, 'K' ranks 0x4B and 'k' ranks 0x6B, so 'K' is met
    // first and returned.
    for (const auto& [spelling, mapped] : *map) {
      if (mapped == index) return EncodeUtf8(spelling);
    }
  }
  throw std::logic_error(kDimensionNotFound);
}

bool TSiPrefixTable::HasLongForm(int index, int language) const {
  // Called only for its throw: it rejects an unknown language before long_[language] is indexed
  // below, and also an index with no short spelling.
  SpellingOf(index, language, false);
  for (const auto& entry : long_[language]) {
    if (entry.second == index) return true;
  }
  return false;
}

std::vector<std::pair<std::string, int>> TSiPrefixTable::Spellings(int language,
                                                                   bool longForm) const {
  std::vector<std::pair<std::string, int>> out;
  if (const TSpellingMap* map = MapOf(language, longForm)) {
    for (const auto& [spelling, index] : *map) out.emplace_back(EncodeUtf8(spelling), index);
  }
  return out;
}

}  // namespace dim_parsing
