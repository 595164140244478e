#pragma once
// A flash image read from an Intel HEX file, and the device code, version and
// description that the image carries at the end of its last page.

#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>
#include <vector>

namespace riradevir {

// Flash from 0x0000 to 0xFBFF; above it the chip keeps its lock byte.
constexpr std::uint32_t kFirmwareImageSize = 0xFC00;
constexpr std::uint32_t kFirmwarePageCount = 126;
// Everything below belongs to the bootloader.
constexpr std::uint32_t kFirstApplicationAddress = 0x1200;

struct TFirmwareInfo {
  std::uint8_t deviceCode = 0;
  std::uint8_t versionMajor = 0;
  std::uint8_t versionMinor = 0;
  std::string description;
};

struct TFirmwareImage {
  TFirmwareImage();

  // Reads the file. On success the image becomes its content and its info is returned;
  // on failure std::logic_error carries the text for the user and the image keeps what
  // it held, so that only a completely read file is ever written to the board.
  TFirmwareInfo LoadHexFile(const std::filesystem::path& path);
  // The same for text from any stream.
  TFirmwareInfo LoadHex(std::istream& in);

  std::vector<std::uint8_t> data;      // kFirmwareImageSize bytes; erased flash reads 0xFF
  std::vector<std::uint8_t> pageUsed;  // per 512-byte page: 1 if the file wrote into it
  TFirmwareInfo info;
};

}  // namespace riradevir
