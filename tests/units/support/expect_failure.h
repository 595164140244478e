#pragma once
// Unit failures are logic errors told apart only by their text.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace dim_parsing::testing_units {

template <class Call>
void ExpectFailure(Call call, const std::string& text) {
  try {
    call();
    ADD_FAILURE() << "expected \"" << text << "\", nothing was thrown";
  } catch (const std::logic_error& error) {
    EXPECT_EQ(error.what(), text);
  }
}

inline constexpr const char* kNotFound = "proper dimension not found";

}  // namespace dim_parsing::testing_units
