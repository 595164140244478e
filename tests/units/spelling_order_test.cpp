// Prefix spellings sort as their Windows-1251 bytes, which differs from code point order
// for Ё and ё.
#include "units/spelling_order.h"

#include <gtest/gtest.h>

namespace dim_parsing {
namespace {

struct OrderCase {
  std::u32string first;
  std::u32string second;
  bool less;
};

TEST(SpellingOrder, ComparesLikeWindows1251Bytes) {
  const OrderCase cases[] = {
      {U"", U"a", true},   {U"K", U"k", true},   {U"К", U"к", true},    {U"z", U"а", true},
      {U"д", U"да", true}, {U"М", U"Мег", true}, {U"ё", U"а", true},    {U"Ё", U"А", true},
      {U"я", U"ё", false}, {U"Я", U"а", true},   {U"мк", U"мк", false}, {U"я", U"\u2192", true},
  };
  const TSpellingLess less;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.first) + " < " + ::testing::PrintToString(c.second));
    EXPECT_EQ(less(c.first, c.second), c.less);
    if (c.less) {
      EXPECT_FALSE(less(c.second, c.first));
    }
  }
}

}  // namespace
}  // namespace dim_parsing
