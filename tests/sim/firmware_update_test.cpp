// Firmware updates against the virtual board: the program's programming sequence meets
// the board's own bootloader and flash.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "logic/FirmwareInterface.h"
#include "logic/FirmwareReader.h"
#include "logic/bootloader_constants.h"
#include "logic/emulation_mode.h"
#include "logic/io_layer.h"
#include "logic/messages.h"
#include "sim/virtual_backend.h"
#include "testing/process_state.h"
#include "testing/usb_fake.h"

namespace riradevir {
namespace {

using sim::TBoardConfig;
using sim::TDirection;
using sim::TVirtualBoard;
using sim::TVirtualUsbBackend;

// An image with code in `pages` and the device code and version at the end of
// `lastPage`; the signature bytes after them are left erased, as a linker leaves them.
TFirmwareImage MakeImage(const std::vector<std::uint32_t>& pages, std::uint32_t lastPage,
                         std::uint8_t deviceCode) {
  TFirmwareImage image;
  std::mt19937 random(lastPage * 31 + pages.size());
  for (const std::uint32_t page : pages) {
    for (std::uint32_t at = page * 512; at < (page + 1) * 512; ++at)
      image.data[at] = static_cast<std::uint8_t>(random());
    image.pageUsed[page] = 1;
  }
  const std::uint32_t end = (lastPage + 1) * 512;
  image.data[end - 5] = deviceCode;
  image.data[end - 4] = 1;
  image.data[end - 3] = 0;
  image.data[end - 2] = 0xFF;
  image.data[end - 1] = 0xFF;
  image.pageUsed[lastPage] = 1;
  return image;
}

std::vector<std::uint32_t> PageRange(std::uint32_t first, std::uint32_t last) {
  std::vector<std::uint32_t> pages;
  for (std::uint32_t page = first; page <= last; ++page) pages.push_back(page);
  return pages;
}

// The pages the host selected, in order.
std::vector<std::uint32_t> SelectedPages(const TVirtualBoard& board) {
  std::vector<std::uint32_t> pages;
  for (const auto& transfer : board.Transfers())
    if (transfer.direction == TDirection::kToBoard && transfer.bytes.size() == 2 &&
        transfer.bytes[0] == 0x01)
      pages.push_back(transfer.bytes[1]);
  return pages;
}

bool PageHolds(TVirtualBoard& board, const TFirmwareImage& image, std::uint32_t page) {
  const auto flash = board.Flash().Page(page);
  return std::equal(flash.begin(), flash.end(), image.data.begin() + page * 512);
}

std::vector<std::uint8_t> BootloaderPages(TVirtualBoard& board) {
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t page = 0; page < kFirstApplicationPage; ++page) {
    const auto flash = board.Flash().Page(page);
    bytes.insert(bytes.end(), flash.begin(), flash.end());
  }
  return bytes;
}

class FirmwareUpdate : public ::testing::Test {
 protected:
  TFreshProcessState fresh_;

  // A board held in its bootloader and opened for the update, as the dialog finds it.
  TVirtualBoard& Board(std::uint8_t deviceCode = 0x84) {
    TBoardConfig config;
    config.deviceCode = deviceCode;
    board_ = backend_->AddBoard(config);
    board_->SwitchToBootloader();
    GetLayerIO()->Open(0, kBootloaderMode);
    board_->ClearTransfers();
    return *board_;
  }

  std::string Program(const TFirmwareImage& image) {
    try {
      ProgramFirmware(*GetLayerIO(), image);
    } catch (const std::logic_error& error) {
      return error.what();
    }
    return "(programmed)";
  }

  std::shared_ptr<TVirtualUsbBackend> backend_ = std::make_shared<TVirtualUsbBackend>();
  TScopedUsbBackend selected_{backend_};
  std::shared_ptr<TVirtualBoard> board_;
};

TEST_F(FirmwareUpdate, FullImageIsWrittenSignedAndStarts) {
  TVirtualBoard& board = Board(0x84);
  const std::vector<std::uint8_t> bootloader = BootloaderPages(board);
  const TFirmwareImage image = MakeImage(PageRange(9, 124), 124, 0x84);

  EXPECT_EQ(Program(image), "(programmed)");

  for (std::uint32_t page = 9; page <= 123; ++page)
    EXPECT_TRUE(PageHolds(board, image, page)) << page;
  EXPECT_EQ(board.Flash().Signature(), kValidationSignature);
  const auto lastPage = board.Flash().Page(124);
  EXPECT_TRUE(std::equal(lastPage.begin(), lastPage.end() - 2, image.data.begin() + 124 * 512));
  EXPECT_FALSE(board.Bootloader().KeysSet());
  EXPECT_EQ(BootloaderPages(board), bootloader);
  EXPECT_TRUE(board.SwitchToFirmware());
}

// The device decides how far to write, not the image.
TEST_F(FirmwareUpdate, SmallerDeviceGetsItsOwnPagesOnly) {
  TVirtualBoard& board = Board(0x83);
  TFirmwareImage image = MakeImage(PageRange(9, 124), 124, 0x84);
  image.data[62 * 512 + 510] = 0xFF;  // where this device keeps its signature
  image.data[62 * 512 + 511] = 0xFF;

  EXPECT_EQ(Program(image), "(programmed)");

  std::vector<std::uint32_t> expected{62};
  for (std::uint32_t page = 9; page <= 62; ++page) expected.push_back(page);
  EXPECT_EQ(SelectedPages(board), expected);
  for (std::uint32_t page = 9; page <= 61; ++page)
    EXPECT_TRUE(PageHolds(board, image, page)) << page;
  EXPECT_EQ(board.Flash().Signature(), kValidationSignature);
}

TEST_F(FirmwareUpdate, UnusedPagesAreNotTouched) {
  TVirtualBoard& board = Board(0x81);
  const TFirmwareImage image = MakeImage({9, 13, 14}, 29, 0x81);

  EXPECT_EQ(Program(image), "(programmed)");
  EXPECT_EQ(SelectedPages(board), (std::vector<std::uint32_t>{29, 9, 13, 14, 29}));
  EXPECT_TRUE(PageHolds(board, image, 13));
}

TEST_F(FirmwareUpdate, SilentBootloader) {
  TVirtualBoard& board = Board(0x84);
  board.SetFaults({.silent = true});
  // every status passes unanswered; the first page's CRC never comes
  EXPECT_EQ(Program(MakeImage({9, 10}, 124, 0x84)), "Неправильная контрольная сумма у страницы 9");
  EXPECT_EQ(SelectedPages(board), (std::vector<std::uint32_t>{124, 9}));
}

// Silent from the start the board never told its device code, so nothing is sent.
TEST_F(FirmwareUpdate, BootloaderSilentWhenOpened) {
  TBoardConfig config;
  config.signatureValid = false;
  board_ = backend_->AddBoard(config);
  board_->SetFaults({.silent = true});
  GetLayerIO()->Open(0, kBootloaderMode);
  board_->ClearTransfers();
  EXPECT_EQ(Program(MakeImage({9}, 124, 0x84)), "Неизвестный код устройства: 0x00");
  EXPECT_TRUE(board_->Transfers().empty());
}

// The image's own bytes land where the signature goes, so the board refuses to sign.
TEST_F(FirmwareUpdate, SignatureRefused) {
  TVirtualBoard& board = Board(0x84);
  TFirmwareImage image = MakeImage({9, 124}, 124, 0x84);
  image.data[124 * 512 + 510] = 0x12;
  image.data[124 * 512 + 511] = 0x34;
  EXPECT_EQ(Program(image), "Ошибка записи проверочной подписи.");
  EXPECT_NE(board.Flash().Signature(), kValidationSignature);
}

// A line fault that flips one data byte of page 40 on its way to the board.
class TCorruptingBackend : public TUsbBackend {
 public:
  explicit TCorruptingBackend(std::shared_ptr<TUsbBackend> inner) : inner_(std::move(inner)) {}

  UsbStatus Write(UsbHandle handle, const std::uint8_t* data, std::uint32_t count,
                  std::uint32_t& sent) override {
    std::vector<std::uint8_t> packet(data, data + count);
    if (count == 2 && packet[0] == 0x01) page_ = packet[1];
    if (page_ == 40 && count > 2 && packet[0] == 0x03 && packet[1] == 0) packet[100] ^= 0x10;
    return inner_->Write(handle, packet.data(), count, sent);
  }
  UsbStatus DeviceCount(std::uint32_t& count) override { return inner_->DeviceCount(count); }
  UsbStatus ProductString(std::uint32_t device, std::uint32_t option, std::string& text) override {
    return inner_->ProductString(device, option, text);
  }
  UsbStatus Open(std::uint32_t device, UsbHandle& handle) override {
    return inner_->Open(device, handle);
  }
  UsbStatus Close(UsbHandle handle) override { return inner_->Close(handle); }
  UsbStatus Read(UsbHandle handle, std::uint8_t* buffer, std::uint32_t wanted,
                 std::uint32_t& got) override {
    return inner_->Read(handle, buffer, wanted, got);
  }
  UsbStatus Flush(UsbHandle handle, bool transmit, bool receive) override {
    return inner_->Flush(handle, transmit, receive);
  }
  UsbStatus SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override {
    return inner_->SetTimeouts(readMs, writeMs);
  }
  UsbStatus QueueStatus(UsbHandle handle, std::uint32_t& bytesWaiting,
                        std::uint8_t& queueStatus) override {
    return inner_->QueueStatus(handle, bytesWaiting, queueStatus);
  }

 private:
  std::shared_ptr<TUsbBackend> inner_;
  int page_ = -1;
};

TEST_F(FirmwareUpdate, CorruptedPageIsCaughtByItsCrc) {
  TScopedUsbBackend corrupting(std::make_shared<TCorruptingBackend>(backend_));
  TVirtualBoard& board = Board(0x84);
  EXPECT_EQ(Program(MakeImage(PageRange(9, 124), 124, 0x84)),
            "Неправильная контрольная сумма у страницы 40");
  EXPECT_EQ(SelectedPages(board).back(), 40u);
  EXPECT_FALSE(board.Flash().SignatureValid());
}

TEST_F(FirmwareUpdate, UnpluggedMidwayStaysInTheBootloaderAndUpdatesAgain) {
  TVirtualBoard& board = Board(0x84);
  const TFirmwareImage image = MakeImage(PageRange(9, 124), 124, 0x84);
  board.SetFaults({.vanishAfterTransfers = 200});

  // The failing page write is reported as what it is: the board has gone.
  const std::string first = Program(image);
  EXPECT_EQ(first, kBoardUnpluggedMessage) << first;
  EXPECT_FALSE(board.IsPlugged());

  GetLayerIO()->Close();  // the dialog disconnects after a failed update
  board.Plug();
  EXPECT_TRUE(board.InBootloader());  // its signature was erased before the first page
  GetLayerIO()->Open(0, kBootloaderMode);
  EXPECT_EQ(Program(image), "(programmed)");
  EXPECT_TRUE(board.SwitchToFirmware());
}

TEST_F(FirmwareUpdate, DemonstrationModeSendsNothing) {
  TVirtualBoard& board = Board(0x84);
  SetEmulationMode(true);
  EXPECT_EQ(Program(MakeImage({9}, 124, 0x84)), "(programmed)");
  EXPECT_TRUE(board.Transfers().empty());
}

class FirmwareProgress : public FirmwareUpdate {};

// The steps are reported as they finish; a handler that throws stops the sequence there, with
// the flash keys still set as after any failure in the middle.
TEST_F(FirmwareProgress, FollowsTheSequenceAndCanStopIt) {
  TVirtualBoard& board = Board(0x83);
  const TFirmwareImage image = MakeImage({9, 12}, 62, 0x83);
  std::vector<std::string> steps;
  ProgramFirmware(
      *GetLayerIO(), image,
      [&](TFirmwareStep step, std::uint32_t page, std::uint32_t done, std::uint32_t total) {
        const char* names[] = {"erase", "write", "sign"};
        steps.push_back(std::string(names[static_cast<int>(step)]) + " " + std::to_string(page) +
                        " " + std::to_string(done) + "/" + std::to_string(total));
      });
  EXPECT_EQ(steps, (std::vector<std::string>{"erase 62 0/3", "write 9 1/3", "write 12 2/3",
                                             "write 62 3/3", "sign 62 3/3"}));

  board.ClearTransfers();
  const auto stop = [](TFirmwareStep step, std::uint32_t, std::uint32_t done, std::uint32_t) {
    if (step == TFirmwareStep::kWrite && done == 1) throw std::logic_error("stopped");
  };
  EXPECT_THROW(ProgramFirmware(*GetLayerIO(), image, stop), std::logic_error);
  EXPECT_EQ(SelectedPages(board), (std::vector<std::uint32_t>{62, 9}));
  EXPECT_TRUE(board.Bootloader().KeysSet());
}

}  // namespace
}  // namespace riradevir
