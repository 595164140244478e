/*
 * Builds the three texts shown for a firmware image from its info record: device code, description
 * and version.
 */
#include "logic/firmware_description.h"

#include <cstdio>

#include "logic/ui_text.h"

namespace riradevir {

std::string DeviceCodeText(std::uint8_t code) {
  char text[8];
  // %2X pads to width two with spaces, so 5 becomes "0x 5" while 0xAB becomes "0xAB", which fits
  // the eight-byte buffer.
  std::snprintf(text, sizeof text, "0x%2X", code);
  return text;
}

std::string FirmwareVersionText(const TFirmwareInfo& info) {
  // Only both bytes at 0xFF mean no firmware is installed; a single 0xFF still prints, for example
  // as "255.3".
  if (info.versionMajor == 0xFF && info.versionMinor == 0xFF)
    return UI_TEXT("ui", "Не установлена");
  return std::to_string(info.versionMajor) + "." + std::to_string(info.versionMinor);
}

TFirmwareDescription DescribeFirmware(const TFirmwareInfo& info) {
  return {DeviceCodeText(info.deviceCode), info.description, FirmwareVersionText(info)};
}

}  // namespace riradevir
