// The split of a typed quantity into its number and its unit word.
#include "units/quantity_text.h"

#include <gtest/gtest.h>

#include <locale>
#include <optional>
#include <string>

namespace dim_parsing {
namespace {

struct SplitCase {
  std::string text;
  std::optional<double> number;
  std::optional<std::string> unit;
};

TEST(QuantityText, NumberThenNextWord) {
  const SplitCase cases[] = {
      {"1.5MHz", 1.5, "MHz"}, {"1.5 M Hz", 1.5, "M"}, {" \t-6\ndB rest", -6, "dB"},
      {"250", 250, {}},       {"250   ", 250, {}},    {"1e3us", 1000, "us"},
      {"0x1F", 0, "x1F"},     {"мкс", {}, {}},        {"", {}, {}},
      {"1e999 Hz", {}, {}},   {"5 мкс", 5, "мкс"},    {"7\xFF", 7, "\xFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const TQuantityText split = SplitQuantity(c.text);
    EXPECT_EQ(split.number, c.number);
    EXPECT_EQ(split.unit, c.unit);
  }
}

// A global locale with a decimal comma, as a Russian desktop may set; typed quantities keep
// the point.
struct DecimalComma : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(QuantityText, DecimalPointDoesNotFollowTheGlobalLocale) {
  const std::locale saved =
      std::locale::global(std::locale(std::locale::classic(), new DecimalComma));
  const TQuantityText point = SplitQuantity("1.5 MHz");
  const TQuantityText comma = SplitQuantity("1,5 MHz");
  std::locale::global(saved);
  EXPECT_EQ(point.number, 1.5);
  EXPECT_EQ(point.unit, "MHz");
  EXPECT_EQ(comma.number, 1.0);
  EXPECT_EQ(comma.unit, ",5");
}

}  // namespace
}  // namespace dim_parsing
