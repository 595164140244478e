#pragma once
// Real Intel HEX files for the tests, made by srec_cat from binary data at run time.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "logic/support/temp_log.h"

namespace riradevir::testing_fw {

using TTempDir = riradevir::testing::TTempDir;

struct TBinaryPiece {
  std::uint32_t address = 0;
  std::vector<std::uint8_t> bytes;
};

// Bytes from a fixed seed, so that every run checks the same image.
std::vector<std::uint8_t> PseudoRandomBytes(std::size_t count, std::uint32_t seed);

// Writes each piece as a binary file and lets srec_cat join them into `dir`/name: 16-bit
// addresses only, CR LF line ends, `options` added to the output (for example
// "-output_block_size=255"). Fails the calling test through an exception if srec_cat does.
std::filesystem::path MakeHexFile(const std::filesystem::path& dir, const std::string& name,
                                  const std::vector<TBinaryPiece>& pieces,
                                  const std::string& options = "");

// The flash image a loaded file must give: erased 0xFF with the pieces written in.
std::vector<std::uint8_t> ExpectedFlash(const std::vector<TBinaryPiece>& pieces);

}  // namespace riradevir::testing_fw
