#pragma once
// Values the program and the board's bootloader must agree on.

#include <cstdint>

namespace riradevir {

// Written by the bootloader's write-signature command after a complete update; the
// bootloader starts the firmware only while its flash holds this value.
constexpr std::uint16_t kValidationSignature = 0x55AA;

// Flash-lock key pair that allows erasing and writing; 0x00 0x00 withdraws it.
constexpr std::uint8_t kFlashKey1 = 0xA5;
constexpr std::uint8_t kFlashKey2 = 0xF1;

constexpr std::uint32_t kFlashPageSize = 512;
// Pages 0-8 hold the bootloader itself.
constexpr std::uint32_t kFirstApplicationPage = 9;

}  // namespace riradevir
