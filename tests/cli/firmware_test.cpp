// Firmware updates and bootloader information through the program, with Intel HEX files made
// by srec_cat, against a virtual board in its bootloader.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/cli.h"
#include "cli/support/cli_fixture.h"
#include "logic/bootloader_constants.h"
#include "logic/support/srec_files.h"

namespace riradevir {
namespace {

using testing::CliTest;
using ::testing::HasSubstr;
using testing::TCliResult;
using testing_fw::MakeHexFile;
using testing_fw::PseudoRandomBytes;
using testing_fw::TBinaryPiece;

class Firmware : public CliTest {
 protected:
  Firmware() {
    sim::TBoardConfig config;
    config.signatureValid = false;  // comes up in its bootloader
    config.serialNumber = "VB000002";
    // bootBoard is a second board beside the fixture's own board, so each test has one board in
    // each mode; keeping the handle lets a test read its flash or unplug it.
    bootBoard = backend->AddBoard(config);
  }

  // Code in pages 9 and 10, device code 0x84 and version 1.5 at the end of page 124.
  std::filesystem::path MakeImage() {
    // The code piece starts at 0x1200 = 4608 = 9 × 512 and runs 1024 bytes, so it fills pages 9
    // and 10 exactly; the three information bytes start at 0xF9FB, offset 507 within page 124
    // (0xF800), giving the image three pages.
    return MakeHexFile(Dir(), "fw.hex", {code, {0xF9FB, {0x84, 0x01, 0x05}}});
  }

  std::shared_ptr<sim::TVirtualBoard> bootBoard;
  // 1024 bytes are two 512-byte pages, placed at 0x1200 by MakeImage.
  TBinaryPiece code{0x1200, PseudoRandomBytes(1024, 18)};
};

TEST_F(Firmware, UpdateWritesEveryPageAndSignsTheImage) {
  MakeImage();
  const TCliResult result = Run({"update-firmware", "fw.hex"});
  ASSERT_EQ(result.status, 0) << result.err;
  // Page 124 is erased before any write, at count 0 of 3, and signing comes last; it reuses the
  // final count 3/3, because only writes advance the counter.
  EXPECT_EQ(result.out,
            "erase page 124 (0/3)\n"
            "write page 9 (1/3)\n"
            "write page 10 (2/3)\n"
            "write page 124 (3/3)\n"
            "sign page 124 (3/3)\n");
  EXPECT_EQ(result.err, "");
  const auto page9 = bootBoard->Flash().Page(9);
  // Only the first 512 bytes of the piece belong to page 9; the rest went to page 10.
  EXPECT_TRUE(std::equal(code.bytes.begin(), code.bytes.begin() + 512, page9.begin()));
  EXPECT_TRUE(board->Transfers().empty());  // the board running its firmware was left alone

  // After signing, info on the boot board reports the signature 0x55AA, where an unsigned board
  // shows 0xFFFF, as in InfoDescribesTheBoardAndAnImage.
  const TCliResult info = Run({"info"});
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_THAT(info.out, HasSubstr("Код устройства: 0x84\nОписание: C8051F34x with 64k Flash\n"));
  EXPECT_THAT(info.out, HasSubstr("Подпись: 0x55AA\n"));
}

TEST_F(Firmware, ProgressIsABarOnATerminal) {
  MakeImage();
  terminal = true;
  const TCliResult result = Run({"update-firmware", "fw.hex"});
  ASSERT_EQ(result.status, 0) << result.err;
  // The bar is 40 columns wide; at 1 of 3 pages it fills 40 / 3 = 13 columns, truncated, leaving
  // 27 dots, and each redraw starts with a carriage return to overwrite the same line.
  EXPECT_THAT(result.out, HasSubstr("\r[" + std::string(40, '#') + "] 3/3 pages, signed\n"));
  EXPECT_THAT(result.out,
              HasSubstr("\r[" + std::string(13, '#') + std::string(27, '.') + "] 1/3 pages"));
}

TEST_F(Firmware, JsonProgressIsOneObjectALine) {
  MakeImage();
  const TCliResult result = Run({"update-firmware", "fw.hex", "--json"});
  ASSERT_EQ(result.status, 0) << result.err;
  std::istringstream lines(result.out);
  std::vector<nlohmann::json> steps;
  for (std::string line; std::getline(lines, line);) steps.push_back(nlohmann::json::parse(line));
  // Five lines: the erase, three writes and the sign, so index 1 is the first write.
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps[1], (nlohmann::json{{"step", "write"}, {"page", 9}, {"done", 1}, {"total", 3}}));
  EXPECT_EQ(steps[4]["step"], "sign");

  // The image is now the board's, signed.
  const auto info = nlohmann::json::parse(Run({"--json", "info", "fw.hex"}).out);
  // The board's own version is null while the file's is "1.5", and signed is true once the
  // signature reads 0x55AA.
  EXPECT_EQ(info, (nlohmann::json{{"device_code", 0x84},
                                  {"description", "C8051F34x with 64k Flash"},
                                  {"version", nullptr},
                                  {"signature", 0x55AA},
                                  {"signed", true},
                                  {"image",
                                   {{"device_code", 0x84},
                                    {"description", "C8051F34x with 64k Flash"},
                                    {"version", "1.5"}}}}));
}

TEST_F(Firmware, InfoDescribesTheBoardAndAnImage) {
  MakeImage();
  const TCliResult result = Run({"info", "fw.hex"});
  ASSERT_EQ(result.status, 0) << result.err;
  // Before any update the board's signature is 0xFFFF and marked as missing; the file line comes
  // from the image's information bytes.
  EXPECT_EQ(result.out,
            "Код устройства: 0x84\n"
            "Описание: C8051F34x with 64k Flash\n"
            "Версия: не известна\n"
            "Подпись: 0xFFFF (нет)\n"
            "Файл: код устройства 0x84, C8051F34x with 64k Flash, версия 1.5\n");
}

TEST_F(Firmware, InfoAndTheBoardsMessagesInEnglish) {
  MakeImage();
  const TCliResult result = Run({"--lang", "en", "info", "fw.hex"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "Device code: 0x84\n"
            "Description: C8051F34x with 64k Flash\n"
            "Version: unknown\n"
            "Signature: 0xFFFF (none)\n"
            "File: device code 0x84, C8051F34x with 64k Flash, version 1.5\n");
  bootBoard->Unplug();
  // The language option is also taken after the subcommand and in upper case, as --lang=EN.
  const TCliResult missing = Run({"update-firmware", "fw.hex", "--lang=EN"});
  EXPECT_EQ(missing.err, "There is no evaluation board in firmware update mode.\n");
  // An unknown language code is a usage error.
  EXPECT_EQ(Run({"--lang", "de", "info"}).status, cli::kExitUsage);
}

TEST_F(Firmware, NeedsABoardInItsBootloader) {
  MakeImage();
  bootBoard->Unplug();
  const TCliResult result = Run({"update-firmware", "fw.hex"});
  // With the boot board gone, the run fails before any transfer, even to the fixture's running
  // board.
  EXPECT_EQ(result.status, cli::kExitFailure);
  EXPECT_EQ(result.err, "Нет отладочной платы в режиме обновления микропрограммы.\n");
  EXPECT_EQ(TransfersOfLastRun(), 0u);
}

TEST_F(Firmware, AnImageThatCannotBeReadNeverReachesTheBoard) {
  // The information bytes must end a device's last page; page 100 is no such page.
  MakeHexFile(Dir(), "odd.hex", {code, {100 * 512 + 507, {0x84, 0x01, 0x05}}});
  const TCliResult result = Run({"update-firmware", "odd.hex"});
  EXPECT_EQ(result.status, cli::kExitFailure);
  EXPECT_NE(result.err, "");
  EXPECT_EQ(TransfersOfLastRun(), 0u);
}

}  // namespace
}  // namespace riradevir
