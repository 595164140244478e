#pragma once
// Shared by the source files of the board wrapper: its log tag and position, and the
// convention of the operations that log an error before passing it on.

#include <exception>

#include "eventlog/event_log.h"
#include "logic/errors.h"

RIRADEVIR_LOG_SOURCE("io_wrapper", "logic/io_wrapper.cpp")

namespace riradevir {
namespace {

template <typename Operation>
decltype(auto) LogAndRethrow(Operation&& operation) {
  try {
    return operation();
  } catch (const std::exception& e) {
    if (!IsLoggedWhereRaised(e)) LOG_ERROR(e.what());
    throw;
  }
}

}  // namespace
}  // namespace riradevir
