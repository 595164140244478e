#pragma once
// The message of the exception a call raises, or "" when it raises none: lets a table of
// cases compare expected errors as plain texts.

#include <exception>
#include <string>

namespace riradevir::testing {

template <typename F>
std::string ErrorOf(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace riradevir::testing
