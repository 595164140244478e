// fuzz-deps: eventlog
// The log set-up string: any text is either read or refused with an exception.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "eventlog/event_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    riradevir::ParseLogSetup(text);
  } catch (const std::exception&) {
  }
  try {
    riradevir::ParseLogFilter(text);
  } catch (const std::exception&) {
  }
  return 0;
}
