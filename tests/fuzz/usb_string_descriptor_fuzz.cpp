// fuzz-deps: logic
// String descriptors as a device sends them: any bytes decode to well-formed UTF-8 without
// NUL, no longer than the descriptor's own length allows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "logic/text_encoding.h"
#include "logic/usb_string_descriptor.h"

namespace {

void CheckText(const std::string& text, std::size_t units) {
  // At most three UTF-8 bytes for each UTF-16 code unit (a pair takes four for two).
  if (text.size() > 3 * units) std::abort();
  if (text.find('\0') != std::string::npos) std::abort();
  // Well-formed UTF-8 comes back unchanged through UTF-16.
  if (riradevir::Utf16ToUtf8(riradevir::Utf8ToUtf16(text)) != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::string descriptor = riradevir::DecodeStringDescriptor(bytes);
  const std::size_t declared =
      size >= 2 && data[0] >= 2 ? (std::min<std::size_t>(data[0], size) - 2) / 2 : 0;
  CheckText(descriptor, declared);
  CheckText(riradevir::Utf16LeToUtf8(bytes), size / 2);
  return 0;
}
