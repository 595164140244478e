/*
 * Tests how TFirmwareImage loads Intel HEX text into 126 pages of 512 bytes, with a used flag per
 * page and the firmware info taken from near the end of the last used page. Files made by srec_cat
 * check byte-exact loading with several record sizes. Hand-built records cover the device table,
 * accepted oddities, logging and each error message. Every refused text must leave the previously
 * loaded image unchanged.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "logic/FirmwareReader.h"
#include "logic/support/hex_text.h"
#include "logic/support/log_capture.h"
#include "logic/support/srec_files.h"

namespace riradevir {
namespace {

using testing_fw::DataRecord;
using testing_fw::HexRecord;
using testing_fw::InfoRecord;
using testing_fw::kEndRecord;

// Returns the exception text or "(loaded)", so that success and each error are compared as
// strings.
std::string LoadError(TFirmwareImage& image, const std::string& text) {
  std::istringstream in(text);
  try {
    image.LoadHex(in);
  } catch (const std::logic_error& error) {
    return error.what();
  }
  return "(loaded)";
}

// Indexes of pages whose flag is nonzero, in ascending order.
std::vector<std::uint32_t> UsedPages(const TFirmwareImage& image) {
  std::vector<std::uint32_t> pages;
  for (std::uint32_t page = 0; page < image.pageUsed.size(); ++page)
    if (image.pageUsed[page] != 0) pages.push_back(page);
  return pages;
}

TEST(FirmwareReader, NewImageIsErasedFlashWithNoPageUsed) {
  const TFirmwareImage image;
  // 126 pages x 512 bytes = 0xFC00, all erased to 0xFF.
  EXPECT_EQ(image.data, std::vector<std::uint8_t>(0xFC00, 0xFF));
  EXPECT_EQ(image.pageUsed, std::vector<std::uint8_t>(126, 0));
}

// --- files made by srec_cat

struct SrecCase {
  const char* name;
  const char* options;
};

class SrecFile : public ::testing::TestWithParam<SrecCase> {};

// A full 64 KB application, from the first application byte to the end of page 124.
TEST_P(SrecFile, LoadsByteForByte) {
  testing_fw::TTempDir dir;
  // 0x1200 is the start of page 9 and 0xFA00 the start of page 125, so the data fills pages 9 to
  // 124.
  auto application = testing_fw::PseudoRandomBytes(0xFA00 - 0x1200, 7);
  // The info sits 5 bytes before the end of the last page: the device code, then the major and
  // minor version.
  const std::size_t infoAt = 0xF9FB - 0x1200;
  application[infoAt] = 0x84;
  application[infoAt + 1] = 2;
  application[infoAt + 2] = 17;
  const std::vector<testing_fw::TBinaryPiece> pieces{{0x1200, application}};
  const auto path = testing_fw::MakeHexFile(dir.Path(), "app.hex", pieces, GetParam().options);

  TFirmwareImage image;
  const TFirmwareInfo info = image.LoadHexFile(path);

  EXPECT_EQ(image.data, testing_fw::ExpectedFlash(pieces));
  std::vector<std::uint32_t> expectedPages;
  for (std::uint32_t page = 9; page <= 124; ++page) expectedPages.push_back(page);
  EXPECT_EQ(UsedPages(image), expectedPages);
  EXPECT_EQ(info.deviceCode, 0x84);
  EXPECT_EQ(info.versionMajor, 2);
  EXPECT_EQ(info.versionMinor, 17);
  EXPECT_EQ(info.description, "C8051F34x with 64k Flash");
  EXPECT_EQ(image.info.description, info.description);
}

INSTANTIATE_TEST_SUITE_P(RecordSizes, SrecFile,
                         ::testing::Values(SrecCase{"Sixteen", ""},
                                           // records that straddle page boundaries
                                           SrecCase{"Seven", "-output_block_size=7"},
                                           SrecCase{"Longest", "-output_block_size=255"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FirmwareReader, SparseFileMarksOnlyThePagesItWrites) {
  testing_fw::TTempDir dir;
  // 0x201 bytes, running from the last byte of page 61 to the end of page 62. The info at 0x7DFB
  // is again 5 bytes before that page's end.
  auto tail = testing_fw::PseudoRandomBytes(0x7E00 - 0x7BFF, 11);  // 0x7BFF..0x7DFF
  tail[0x7DFB - 0x7BFF] = 0x83;
  const std::vector<testing_fw::TBinaryPiece> pieces{
      {0x1200, testing_fw::PseudoRandomBytes(512, 3)},  // page 9
      {0x1FFF, {0xAB, 0xCD}},                           // last byte of 15, first of 16
      {0x7BFF, tail},                                   // last byte of page 61, then 62
  };
  const auto path = testing_fw::MakeHexFile(dir.Path(), "sparse.hex", pieces);

  TFirmwareImage image;
  const TFirmwareInfo info = image.LoadHexFile(path);

  EXPECT_EQ(image.data, testing_fw::ExpectedFlash(pieces));
  // A single byte in a page marks it used, as pages 15 and 61 show.
  EXPECT_EQ(UsedPages(image), (std::vector<std::uint32_t>{9, 15, 16, 61, 62}));
  EXPECT_EQ(info.deviceCode, 0x83);
  EXPECT_EQ(info.description, "C8051F34x with 32k Flash");
}

TEST(FirmwareReader, FileThatCannotBeOpened) {
  testing_fw::TTempDir dir;
  // Both a missing file and a directory fail to open, with the same message.
  for (const auto& path : {dir.Path() / "missing.hex", dir.Path()}) {
    TFirmwareImage image;
    try {
      image.LoadHexFile(path);
      ADD_FAILURE() << path << " loaded";
    } catch (const std::logic_error& error) {
      EXPECT_STREQ(error.what(), "Невозможно открыть файл.") << path;
    }
  }
}

// --- hand-written texts

TEST(FirmwareReader, DeviceTable) {
  struct Case {
    std::uint32_t lastPage;
    std::uint8_t code;
    const char* description;
  };
  for (const Case& c :
       {Case{29, 0x81, "C8051F320/1 with 16k Flash"}, Case{29, 0x82, "C8051F326/7 with 16k Flash"},
        Case{62, 0x83, "C8051F34x with 32k Flash"}, Case{124, 0x84, "C8051F34x with 64k Flash"},
        // the code is not compared with the page it sits in
        Case{29, 0x84, "C8051F34x with 64k Flash"}}) {
    TFirmwareImage image;
    std::istringstream in(InfoRecord(c.lastPage, c.code, 0xFF, 0xFF) + kEndRecord);
    const TFirmwareInfo info = image.LoadHex(in);
    EXPECT_EQ(info.deviceCode, c.code);
    EXPECT_EQ(info.description, c.description) << int{c.code};
    // erased version bytes are accepted; the dialog shows them as not set
    EXPECT_EQ(info.versionMajor, 0xFF);
    EXPECT_EQ(info.versionMinor, 0xFF);
  }
}

TEST(FirmwareReader, TextsThatLoad) {
  struct Case {
    const char* name;
    std::string text;
    std::uint8_t byteAt0x2000;
  };
  const std::string info = InfoRecord(124, 0x84);
  // Byte 0x2000 is the first byte of page 16; 0xFF there means that no data reached it.
  const Case cases[] = {
      {"end record without checksum or line end", info + ":00000001", 0xFF},
      {"anything after the end record", info + kEndRecord + "garbage\n:zz\x01", 0xFF},
      {"later record overwrites an earlier one",
       DataRecord(0x2000, {0x11}) + DataRecord(0x2000, {0x22}) + info + kEndRecord, 0x22},
      {"record with no data", DataRecord(0x2000, {}) + info + kEndRecord, 0xFF},
  };
  for (const Case& c : cases) {
    TFirmwareImage image;
    EXPECT_EQ(LoadError(image, c.text), "(loaded)") << c.name;
    EXPECT_EQ(image.data[0x2000], c.byteAt0x2000) << c.name;
  }
}

// The end record is what the parse reports, also when the image is refused afterwards.
TEST(FirmwareReader, LogsTheEndOfAParse) {
  testing_fw::TLogCapture log("FirmwareLoader");
  TFirmwareImage image;
  LoadError(image, InfoRecord(124, 0x84) + kEndRecord);
  // Has no info record, so it is refused after parsing, yet the end of the parse is still logged.
  LoadError(image, DataRecord(0x1200, {0x01}) + kEndRecord);
  EXPECT_EQ(log.Messages(), (std::vector<std::string>(2, "Паршивка успешно распарсена")));
  log.Clear();
  // Without an end record the parse never finishes, so nothing is logged.
  LoadError(image, InfoRecord(124, 0x84));
  EXPECT_TRUE(log.Messages().empty());
}

TEST(FirmwareReader, ErrorTextsLeaveThePreviousImage) {
  const std::string eof = "Достигнут конец файла.";
  const std::string colon = "Символ двоеточия не найден. Ошибка анализа файла.";
  const std::string address =
      "Адрес, указанный в файле, выходит за допустимые пределы!\nОбработка остановлена!";
  const std::string checksum = "Неправильная контрольная сумма";
  const std::string type = "Неизвестный тип записи";
  const std::string info = InfoRecord(124, 0x84);
  std::string badChecksum = DataRecord(0x2000, {0x01, 0x02});
  // Changes a character of the checksum, so the record no longer sums correctly.
  badChecksum[badChecksum.size() - 3] ^= 1;
  std::string lfOnly = DataRecord(0x2000, {0x01}) + info + kEndRecord;
  // Removes the CR of each CRLF, leaving LF-only line ends, which the parser refuses with the
  // colon message.
  for (std::size_t at; (at = lfOnly.find("\r\n")) != std::string::npos;) lfOnly.erase(at, 1);

  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  // Lower-case hex digits are refused with the checksum message. Data must lie between 0x1200 and
  // 0xFC00: 0xFBFF plus two bytes runs past the end. Record types 2 to 5 are all refused.
  const Case cases[] = {
      {"empty file", "", eof},
      {"no end record", info, eof},
      {"cut inside a record", info.substr(0, 12), eof},
      {"cut inside the line end", info.substr(0, info.size() - 1), eof},
      {"no colon", " " + info + kEndRecord, colon},
      {"LF line ends", lfOnly, colon},
      {"lower-case digits", ":01200000ab34\r\n" + info + kEndRecord, checksum},
      {"wrong checksum", badChecksum + info + kEndRecord, checksum},
      {"below the application", DataRecord(0x11FF, {0x01}) + info + kEndRecord, address},
      {"ends at 0xFC00", info + DataRecord(0xFBFF, {0x01, 0x02}) + kEndRecord, address},
      {"extended segment address", HexRecord(2, 0, {0x10, 0x00}) + info + kEndRecord, type},
      {"start segment address", info + HexRecord(3, 0, {0, 0, 0x12, 0}) + kEndRecord, type},
      {"extended linear address", HexRecord(4, 0, {0x00, 0x00}) + info + kEndRecord, type},
      {"start linear address", info + HexRecord(5, 0, {0, 0, 0x12, 0}) + kEndRecord, type},
      {"no data at all", kEndRecord, "Невозможно найти последнюю страницу"},
      {"last page 9", DataRecord(0x1200, {0x84}) + kEndRecord,
       "Выбранная микропрограмма не подходит для данного устройства"},
      {"last page 125", info + DataRecord(0xFA00, {0x00}) + kEndRecord,
       "Выбранная микропрограмма не подходит для данного устройства"},
      {"device code 0x85", InfoRecord(124, 0x85) + kEndRecord, "Неправильный код устройства"},
      {"device code 0x80", InfoRecord(62, 0x80) + kEndRecord, "Неправильный код устройства"},
  };

  // A valid image for device 0x81 is loaded first, so that each failure can be compared with it.
  const std::string good = DataRecord(0x3000, {0x5A}) + InfoRecord(29, 0x81, 3, 4) + kEndRecord;
  for (const Case& c : cases) {
    TFirmwareImage image;
    EXPECT_EQ(LoadError(image, good), "(loaded)");
    const TFirmwareImage before = image;
    EXPECT_EQ(LoadError(image, c.text), c.message) << c.name;
    // A refused text changes neither the data, the page flags nor the info.
    EXPECT_EQ(image.data, before.data) << c.name;
    EXPECT_EQ(image.pageUsed, before.pageUsed) << c.name;
    EXPECT_EQ(image.info.deviceCode, 0x81) << c.name;
    EXPECT_EQ(image.info.description, before.info.description) << c.name;
  }
}

}  // namespace
}  // namespace riradevir
