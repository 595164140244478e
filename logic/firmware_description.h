#pragma once
// How a firmware image is described to the user, by the firmware dialog and the command-line
// program alike.

#include <cstdint>
#include <string>

#include "logic/FirmwareReader.h"
#include "logic/ui_text.h"

namespace riradevir {

// What is shown before anything is known.
inline constexpr char kUnknownDeviceCodeText[] = UI_TEXT("ui", "не известен");
inline constexpr char kUnknownDescriptionText[] = UI_TEXT("ui", "не известно");
inline constexpr char kUnknownVersionText[] = UI_TEXT("ui", "не известна");

struct TFirmwareDescription {
  std::string deviceCode;  // "0x%2X"
  std::string description;
  std::string version;  // "major.minor", or "Не установлена" for 0xFF.0xFF
};

// A device code as "0x%2X" (a code below 0x10 keeps a space after "0x").
std::string DeviceCodeText(std::uint8_t code);
std::string FirmwareVersionText(const TFirmwareInfo& info);
TFirmwareDescription DescribeFirmware(const TFirmwareInfo& info);

}  // namespace riradevir
