/*
 * Builds test firmware files. Each binary piece is written next to the target, and the external
 * srec_cat joins the pieces into one Intel HEX file with 16-bit addresses. Seeded pseudo-random
 * bytes make every run check the same image. ExpectedFlash gives the image a correct reader must
 * produce from the same pieces.
 */
#include "logic/support/srec_files.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

#include "logic/FirmwareReader.h"

namespace riradevir::testing_fw {
namespace {

// Paths go to the shell in single quotes; ours never contain one.
std::string Quoted(const std::filesystem::path& path) {
  // The shell receives each path in single quotes.
  return "'" + path.string() + "'";
}

}  // namespace

std::vector<std::uint8_t> PseudoRandomBytes(std::size_t count, std::uint32_t seed) {
  // A fixed seed makes mt19937 reproducible. Each byte is the low byte of one 32-bit draw.
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(count);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

std::filesystem::path MakeHexFile(const std::filesystem::path& dir, const std::string& name,
                                  const std::vector<TBinaryPiece>& pieces,
                                  const std::string& options) {
  std::string command = "srec_cat";
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // Each piece goes into its own file, name.i.bin, next to the target.
    const auto binary = dir / (name + "." + std::to_string(i) + ".bin");
    std::ofstream(binary, std::ios::binary)
        .write(reinterpret_cast<const char*>(pieces[i].bytes.data()),
               static_cast<std::streamsize>(pieces[i].bytes.size()));
    // The -offset option places each piece at its address in the output.
    command += " " + Quoted(binary) + " -binary -offset " + std::to_string(pieces[i].address);
  }
  const auto hex = dir / name;
  command += " -o " + Quoted(hex) + " -intel -address-length=2 -crlf " + options;
  // A nonzero exit status throws with the full command, which fails the calling test.
  if (std::system(command.c_str()) != 0) throw std::runtime_error("srec_cat failed: " + command);
  return hex;
}

std::vector<std::uint8_t> ExpectedFlash(const std::vector<TBinaryPiece>& pieces) {
  // The image starts fully erased at 0xFF. Each piece must fit inside kFirmwareImageSize at its
  // address.
  std::vector<std::uint8_t> flash(kFirmwareImageSize, 0xFF);
  for (const auto& piece : pieces)
    std::copy(piece.bytes.begin(), piece.bytes.end(), flash.begin() + piece.address);
  return flash;
}

}  // namespace riradevir::testing_fw
