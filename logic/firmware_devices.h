#pragma once
// The microcontrollers the bootloader runs on: the code it reports, the text shown for
// it, and the last flash page an update writes (the page that holds the signature and
// the image's information bytes).

#include <algorithm>
#include <array>
#include <cstdint>

namespace riradevir {

struct TFirmwareDevice {
  std::uint8_t code;
  const char* description;
  std::uint32_t lastPage;
};

inline constexpr std::array<TFirmwareDevice, 4> kFirmwareDevices{{
    {0x81, "C8051F320/1 with 16k Flash", 29},
    {0x82, "C8051F326/7 with 16k Flash", 29},
    {0x83, "C8051F34x with 32k Flash", 62},
    {0x84, "C8051F34x with 64k Flash", 124},
}};

// nullptr for a code no known device reports.
constexpr const TFirmwareDevice* FindFirmwareDevice(std::uint8_t code) {
  for (const auto& device : kFirmwareDevices)
    if (device.code == code) return &device;
  return nullptr;
}

constexpr bool IsFirmwareLastPage(std::uint32_t page) {
  return std::any_of(kFirmwareDevices.begin(), kFirmwareDevices.end(),
                     [page](const TFirmwareDevice& device) { return device.lastPage == page; });
}

}  // namespace riradevir
