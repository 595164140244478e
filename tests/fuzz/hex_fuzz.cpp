// fuzz-deps: logic
// The HEX reader on arbitrary text: it either loads or throws std::logic_error, and a
// failed load leaves the image it had.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "logic/FirmwareReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  riradevir::TFirmwareImage image;
  image.data[0x1234] = 0x42;  // a mark no input can keep unless it loads
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  try {
    const riradevir::TFirmwareInfo info = image.LoadHex(in);
    if (info.deviceCode < 0x81 || info.deviceCode > 0x84 || info.description.empty()) std::abort();
  } catch (const std::logic_error&) {
    if (image.data[0x1234] != 0x42) std::abort();
  }
  if (image.data.size() != riradevir::kFirmwareImageSize ||
      image.pageUsed.size() != riradevir::kFirmwarePageCount)
    std::abort();
  return 0;
}
