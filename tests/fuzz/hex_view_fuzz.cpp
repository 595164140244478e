// fuzz-deps: logic
// Register text typed by the user: any bytes either read as exactly the bytes asked for,
// which print back as the normalised text, or are refused with one of the two texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "logic/hex_view_policy.h"

using riradevir::THexViewPolicy;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the width: a register (2), a group (6) or anything up to 8.
  const std::size_t n = data[0] % 9;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    const auto bytes = THexViewPolicy::str2bytes(text, n);
    if (bytes.size() != n) std::abort();
    if (THexViewPolicy::bytes2str(bytes) != THexViewPolicy::normalize(text, n)) std::abort();
  } catch (const std::logic_error& error) {
    if (std::strcmp(error.what(), riradevir::kHexTooLongMessage) != 0 &&
        std::strcmp(error.what(), riradevir::kHexConversionMessage) != 0)
      std::abort();
  }
  return 0;
}
