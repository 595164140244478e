// Plain unit words match exactly and have no prefixes.
#include "units/simple_dimension.h"

#include <gtest/gtest.h>

#include "units/support/expect_failure.h"

namespace dim_parsing {
namespace {

using testing_units::ExpectFailure;
using testing_units::kNotFound;

// Matching is whole-word and case-sensitive: a capital letter, a trailing space, a prefix, a
// truncation and the empty text all fail, and Factor throws kNotFound for each of them; the exact
// name has factor 1.
TEST(SimpleDimension, AcceptsOnlyItsExactName) {
  const TSimpleDimension degrees("deg");
  EXPECT_TRUE(degrees.Accepts("deg"));
  EXPECT_EQ(degrees.Factor("deg"), 1.0);
  for (const char* text : {"Deg", "deg ", "mdeg", "de", "", "°"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(degrees.Accepts(text));
    ExpectFailure([&] { degrees.Factor(text); }, kNotFound);
  }
}

// TextFor returns an empty prefix for any factor, even 1e6, so the bare name is all that is ever
// shown.
TEST(SimpleDimension, ShowsNoPrefixForAnyFactor) {
  const TSimpleDimension percent("%");
  EXPECT_EQ(percent.BaseName(), "%");
  EXPECT_EQ(percent.TextFor(1.0), "");
  EXPECT_EQ(percent.TextFor(1e6), "");
}

}  // namespace
}  // namespace dim_parsing
