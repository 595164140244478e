/*
 * Tests ProgramFirmware against a scripted bootloader that sits behind a recording fake USB
 * device. The fixture resets process state around each test and connects the bootloader's
 * responder to the fake device. Open sets the device code and signature the bootloader reports,
 * opens the layer in bootloader mode and then clears the recorded traffic, so that only
 * programming packets are compared. A Fault replaces the bootloader's answer to matching packets,
 * and Program turns each outcome into text, marking any failure that is not a TFirmwareError.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "logic/FirmwareInterface.h"
#include "logic/FirmwareReader.h"
#include "logic/emulation_mode.h"
#include "logic/errors.h"
#include "logic/io_layer.h"
#include "logic/support/scripted_bootloader.h"
#include "logic/support/srec_files.h"
#include "testing/process_state.h"
#include "testing/usb_fake.h"

namespace riradevir {
namespace {

using Packets = std::vector<TUsbPacket>;
using Fault = testing_fw::TScriptedBootloader::Fault;

// Pages 9, 10, 29 and 62 hold code; a device with code 0x81 ends at page 29.
TFirmwareImage SmallImage() {
  // Only the four listed pages get data and a used flag; every other page stays as the image
  // constructor leaves it.
  TFirmwareImage image;
  const auto bytes = testing_fw::PseudoRandomBytes(image.data.size(), 9);
  for (const int page : {9, 10, 29, 62}) {
    std::copy_n(bytes.begin() + page * 512, 512, image.data.begin() + page * 512);
    image.pageUsed[page] = 1;
  }
  return image;
}

// A half-page write packet: 0x03, the half index 0 or 1, then 256 bytes from offset page * 512 +
// half * 256. Page 10, half 1 takes bytes 5376 to 5631.
TUsbPacket Half(const TFirmwareImage& image, int page, std::uint8_t half) {
  TUsbPacket packet(2 + 256);
  packet[0] = 0x03;
  packet[1] = half;
  std::copy_n(image.data.begin() + page * 512 + half * 256, 256, packet.begin() + 2);
  return packet;
}

// Answers the packets starting with `prefix` while page `page` (or any page, -1) is set.
Fault AnswerTo(TUsbPacket prefix, TUsbPacket reply, int page = -1) {
  // Captures the prefix, reply and page by value, so the fault outlives this call. A packet
  // shorter than the prefix never matches.
  return [=](const TUsbPacket& packet, int current) -> std::optional<TUsbPacket> {
    if ((page < 0 || page == current) && packet.size() >= prefix.size() &&
        std::equal(prefix.begin(), prefix.end(), packet.begin()))
      return reply;
    return std::nullopt;
  };
}

class ProgramFirmwareTest : public ::testing::Test {
 protected:
  ProgramFirmwareTest() {
    ResetProcessState();
    usb_->SetResponder(bootloader_.Responder());
  }
  // Resets again on teardown so that state left by one test does not reach the next.
  ~ProgramFirmwareTest() override { ResetProcessState(); }

  // Opens the board as the update dialog finds it: the layer holds the device's code.
  void Open(std::uint8_t deviceCode, std::uint16_t signature = 0xFFFF) {
    bootloader_.deviceCode = deviceCode;
    bootloader_.signature = signature;
    GetLayerIO()->Open(0, kBootloaderMode);
    // Drops the traffic of the opening itself, so Writes() and Calls() hold only what follows.
    usb_->ClearCalls();
  }

  // The failure's text; a failure of another kind says so, since the faces decide by kind.
  std::string Program(const TFirmwareImage& image) {
    try {
      ProgramFirmware(*GetLayerIO(), image);
    } catch (const TFirmwareError& error) {
      return error.what();
    } catch (const std::logic_error& error) {
      return std::string("(not a firmware error) ") + error.what();
    }
    return "(programmed)";
  }

  std::shared_ptr<TRecordingUsbDevice> usb_ =
      std::make_shared<TRecordingUsbDevice>(std::vector<TFakeUsbDevice>{{"0001~", "Board"}});
  TScopedUsbBackend selected_{usb_};
  testing_fw::TScriptedBootloader bootloader_;
};

TEST_F(ProgramFirmwareTest, WritesTheUsedPagesUpToTheDevicesLastPage) {
  Open(0x81);
  const TFirmwareImage image = SmallImage();
  EXPECT_EQ(Program(image), "(programmed)");
  // Page 62 is used in the image but lies past device 0x81's last page, so it is never sent. Page
  // 29 is handled before the data pages.
  const Packets expected = {
      {0x06, 0xA5, 0xF1},          // unlock
      {0x01, 29},         {0x02},  // signature page
      {0x01, 9},          {0x02}, Half(image, 9, 0),  Half(image, 9, 1),
      {0x01, 10},         {0x02}, Half(image, 10, 0), Half(image, 10, 1),
      {0x01, 29},         {0x02}, Half(image, 29, 0), Half(image, 29, 1),
      {0x07, 0xAA, 0x55}, {0x00},  // sign, check
      {0x06, 0x00, 0x00},          // lock
  };
  EXPECT_EQ(usb_->Writes(), expected);
  // The sign packet carries 0xAA, 0x55, which reads back as the little-endian value 0x55AA.
  EXPECT_EQ(GetLayerIO()->GetDeviceInfo().signature, 0x55AA);
}

TEST_F(ProgramFirmwareTest, EachFailingStepStopsWithItsMessage) {
  struct Case {
    const char* name;
    Fault fault;
    std::string message;
    TUsbPacket lastSent;
    std::uint16_t signatureAtOpen = 0xFFFF;
  };
  const TFirmwareImage image = SmallImage();
  // A fault on a data page is tied to page 10, so page 9 is written normally first. A reply that
  // is too short fails just like a wrong checksum.
  const Case cases[] = {
      {"unlock",
       AnswerTo({0x06, 0xA5}, {1}),
       "Ошибка установки кодов флеш-ключей.",
       {0x06, 0xA5, 0xF1}},
      {"signature page",
       AnswerTo({0x02}, {1}, 29),
       "Ошибка удаления страницы проверки сигнатуры",
       {0x02}},
      {"page write", AnswerTo({0x03, 0x00}, {1, 0}, 10), "Ошибка записи странцы 10",
       Half(image, 10, 0)},
      {"page CRC", AnswerTo({0x03, 0x01}, {0, 0, 0x12, 0x34}, 10),
       "Неправильная контрольная сумма у страницы 10", Half(image, 10, 1)},
      {"no page CRC", AnswerTo({0x03, 0x01}, {0, 0}, 10),
       "Неправильная контрольная сумма у страницы 10", Half(image, 10, 1)},
      {"signature written before",
       AnswerTo({0x07}, {3}),
       "Ошибка записи проверочной подписи.",
       {0x07, 0xAA, 0x55}},
      {"signature not kept", AnswerTo({0x07}, {0}), "Ошибка проверки подписи", {0x00}},
      {"no answer to the check", AnswerTo({0x00}, {}), "Ошибка проверки подписи", {0x00}},
      // the check then goes by what the board reported when it was opened
      {"no answer, signed before",
       AnswerTo({0x00}, {}),
       "(programmed)",
       {0x06, 0x00, 0x00},
       0x55AA},
      {"lock", AnswerTo({0x06, 0x00}, {1}), "Ошибка очистки кодов флеш-ключей", {0x06, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    // Resets the layer and clears the fault before Open so that the opening is answered normally;
    // the fault is armed only for programming.
    ResetLayerIOForTests();
    bootloader_.fault = {};
    Open(0x81, c.signatureAtOpen);
    bootloader_.fault = c.fault;
    EXPECT_EQ(Program(image), c.message) << c.name;
    ASSERT_FALSE(usb_->Writes().empty()) << c.name;
    // The last packet sent shows that the sequence stopped right at the failing step.
    EXPECT_EQ(usb_->Writes().back(), c.lastSent) << c.name;
  }
}

TEST_F(ProgramFirmwareTest, UnknownDeviceIsRefusedBeforeTheFlashIsUnlocked) {
  struct Case {
    std::uint8_t code;
    const char* message;
  };
  for (const Case& c : {Case{0x00, "Неизвестный код устройства: 0x00"},
                        Case{0x01, "Неизвестный код устройства: 0x01"},
                        Case{0x80, "Неизвестный код устройства: 0x80"},
                        Case{0x85, "Неизвестный код устройства: 0x85"}}) {
    ResetLayerIOForTests();
    Open(c.code);
    EXPECT_EQ(Program(SmallImage()), c.message);
    // The device code is checked before the unlock packet, so no packet is written at all.
    EXPECT_TRUE(usb_->Writes().empty()) << c.message;
  }
}

TEST_F(ProgramFirmwareTest, NothingIsSentWithoutAnOpenBoardOrInTheDemonstrationMode) {
  // With no board open the unlock step fails, and the device sees no call at all.
  EXPECT_EQ(Program(SmallImage()), "Ошибка установки кодов флеш-ключей.");
  EXPECT_TRUE(usb_->Calls().empty());

  // Opened with a code the other tests accept, so the refusals below come from the image check.
  Open(0x84);
  TFirmwareImage corrupt = SmallImage();
  corrupt.data.clear();
  EXPECT_EQ(Program(corrupt), "Порченая прошивка.");
  corrupt = SmallImage();
  corrupt.pageUsed.clear();
  EXPECT_EQ(Program(corrupt), "Порченая прошивка.");

  // In emulation mode programming reports success without touching USB. The empty call list
  // afterwards also covers the refused images.
  SetEmulationMode(true);
  EXPECT_EQ(Program(SmallImage()), "(programmed)");
  SetEmulationMode(false);
  EXPECT_TRUE(usb_->Calls().empty());
}

}  // namespace
}  // namespace riradevir
