/*
 * Tests the simulated board's bootloader by sending it command packets over a TBoardLink and
 * comparing the reply bytes. The fixture starts a board with device code 0x83 and an invalid
 * signature, so it comes up in its bootloader. Its helpers pair related commands and join their
 * replies: a key pair, page selection plus erase, and a page written in two 256-byte halves.
 * Erasing or writing needs the key pair set first. Flash layout, signature handling and the page
 * CRC are checked, and the page CRC is also checked directly on TFlash and PageCrc.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "logic/bootloader_constants.h"
#include "sim/support/board_link.h"

namespace riradevir::sim {
namespace {

using testing::TBoardLink;

// Builds a write packet of command 0x03, the half index, and 256 bytes of fill. A 512-byte page is
// written as half 0 (bytes 0-255) and then half 1 (bytes 256-511).
TBytes HalfPacket(std::uint8_t half, std::uint8_t fill) {
  TBytes packet(2 + 256, fill);
  packet[0] = 0x03;
  packet[1] = half;
  return packet;
}

class Bootloader : public ::testing::Test {
 protected:
  // signatureValid false makes the board start in its bootloader, which is what every test here
  // talks to.
  explicit Bootloader(std::uint8_t deviceCode = 0x83)
      : link_({.deviceCode = deviceCode, .signatureValid = false}) {}

  TBytes Keys(std::uint8_t k1, std::uint8_t k2) { return link_.Exchange({0x06, k1, k2}); }
  TBytes Erase(std::uint8_t page) {
    // The first reply answers the page selection and the second answers the erase, so failures of
    // each step can be told apart.
    TBytes replies = link_.Exchange({0x01, page});
    const TBytes erase = link_.Exchange({0x02});
    replies.insert(replies.end(), erase.begin(), erase.end());
    return replies;
  }
  // Both halves; the replies of the two, CRC included.
  TBytes WritePage(std::uint8_t fill) {
    TBytes replies = link_.Exchange(HalfPacket(0, fill));
    const TBytes second = link_.Exchange(HalfPacket(1, fill));
    replies.insert(replies.end(), second.begin(), second.end());
    return replies;
  }

  TBoardLink link_;
};

TEST_F(Bootloader, BoardWithoutSignatureComesUpInItsBootloader) {
  EXPECT_TRUE(link_.Board().InBootloader());
  std::string serial;
  ASSERT_EQ(link_.Backend().ProductString(0, kUsbSerialNumberOption, serial), kUsbSuccess);
  // The default serial carries the "~" suffix of a board that is in its bootloader.
  EXPECT_EQ(serial, "VB000001~");
  // Without a valid signature the board refuses to start its firmware.
  EXPECT_FALSE(link_.Board().SwitchToFirmware());
}

TEST_F(Bootloader, InformationReplyCarriesReservedBytesSignatureAndDeviceCode) {
  // Six reserved bytes, then the signature (0xFFFF while none is written), then the device code.
  EXPECT_EQ(link_.Exchange({0x00}), (TBytes{1, 2, 3, 4, 5, 6, 0xFF, 0xFF, 0x83}));
}

TEST_F(Bootloader, FlashKeysMustBeSetBeforeEraseWriteOrSignature) {
  // Each locked half write still gives a leading 0 before its status, so the reply has two bytes
  // per half.
  EXPECT_EQ(Erase(20), (TBytes{0, kBootFlashLocked}));
  EXPECT_EQ(WritePage(0x00), (TBytes{0, kBootFlashLocked, 0, kBootFlashLocked}));
  EXPECT_EQ(link_.Exchange({0x07, 0xAA, 0x55}), TBytes{kBootFlashLocked});

  EXPECT_EQ(Keys(0xA5, 0xF0), TBytes{kBootBadRequest});
  EXPECT_EQ(Erase(20), (TBytes{0, kBootFlashLocked})) << "a wrong pair does not unlock";
  EXPECT_EQ(Keys(0xA5, 0xF1), TBytes{0});
  EXPECT_EQ(Erase(20), (TBytes{0, 0}));
  // A pair of zeros is accepted, and it withdraws the keys rather than setting them.
  EXPECT_EQ(Keys(0x00, 0x00), TBytes{0});
  EXPECT_FALSE(link_.Board().Bootloader().KeysSet());
  EXPECT_EQ(Erase(20), (TBytes{0, kBootFlashLocked})) << "withdrawn again";
}

// Device 0x83 has pages 0-62; 0-8 are the bootloader's own.
TEST_F(Bootloader, OnlyApplicationPagesWithinTheFlashCanBeChanged) {
  // Unlocks flash so that only the page checks decide the replies below.
  Keys(0xA5, 0xF1);
  const struct {
    std::uint8_t page;
    TBytes erase;
  } cases[] = {{0, {0, kBootProtectedPage}},
               {8, {0, kBootProtectedPage}},
               {9, {0, 0}},
               {62, {0, 0}},
               {63, {kBootNoSuchPage, kBootBadRequest}},
               {255, {kBootNoSuchPage, kBootBadRequest}}};
  for (const auto& c : cases) {
    EXPECT_EQ(Erase(c.page), c.erase) << int{c.page};
  }
  const std::vector<std::uint8_t> bootloaderPage(link_.Board().Flash().Page(8).begin(),
                                                 link_.Board().Flash().Page(8).end());
  // Selects the protected page directly, so the writes that follow target it. Both halves are
  // refused, and the page bytes stay as they were.
  link_.Exchange({0x01, 8});
  EXPECT_EQ(WritePage(0x00), (TBytes{0, kBootProtectedPage, 0, kBootProtectedPage}));
  EXPECT_TRUE(std::ranges::equal(link_.Board().Flash().Page(8), bootloaderPage));
}

TEST_F(Bootloader, WrittenPageIsAnsweredWithAcksAndItsCrc) {
  Keys(0xA5, 0xF1);
  ASSERT_EQ(Erase(30), (TBytes{0, 0}));
  // An erased page written with 0xFF stays all 0xFF, whose CRC is 0x85FE.
  EXPECT_EQ(WritePage(0xFF), (TBytes{0, 0, 0, 0, 0x85, 0xFE}));

  ASSERT_EQ(Erase(30), (TBytes{0, 0}));
  // Half 0 fills bytes 0-255 with 0x12 and half 1 fills bytes 256-511 with 0x34. The second half's
  // reply ends with the page CRC, high byte first.
  link_.Exchange(HalfPacket(0, 0x12));
  const TBytes second = link_.Exchange(HalfPacket(1, 0x34));
  const auto page = link_.Board().Flash().Page(30);
  EXPECT_EQ(page[0], 0x12);
  EXPECT_EQ(page[511], 0x34);
  const std::uint16_t crc = PageCrc(page);
  EXPECT_EQ(second,
            (TBytes{0, 0, static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)}));
}

TEST_F(Bootloader, FlashWithoutEraseOnlyClearsBits) {
  Keys(0xA5, 0xF1);
  Erase(10);
  link_.Exchange(HalfPacket(0, 0xF0));
  link_.Exchange(HalfPacket(0, 0x3C));
  // Writing without an erase only clears bits: 0xF0 & 0x3C = 0x30.
  EXPECT_EQ(link_.Board().Flash().Page(10)[0], 0x30);
}

TEST_F(Bootloader, BadHalfIsRefusedWithOneStatus) {
  Keys(0xA5, 0xF1);
  Erase(10);
  EXPECT_EQ(link_.Exchange(HalfPacket(2, 0)), TBytes{kBootBadRequest});
}

TEST_F(Bootloader, SignatureIsWrittenOnceUntilItsPageIsErased) {
  Keys(0xA5, 0xF1);
  const std::uint8_t lo = kValidationSignature & 0xFF;
  const std::uint8_t hi = kValidationSignature >> 8;
  // The command takes the signature low byte first, while the information reply above shows it
  // high byte first.
  EXPECT_EQ(link_.Exchange({0x07, lo, hi}), TBytes{0});
  EXPECT_EQ(link_.Exchange({0x00}), (TBytes{1, 2, 3, 4, 5, 6, hi, lo, 0x83}));
  EXPECT_EQ(link_.Exchange({0x07, lo, hi}), TBytes{kBootSignaturePresent});

  Erase(62);  // the signature page of 0x83
  // Erasing the signature page puts the signature back to the erased 0xFFFF, which allows it to be
  // written again.
  EXPECT_EQ(link_.Board().Flash().Signature(), 0xFFFF);
  EXPECT_EQ(link_.Exchange({0x07, lo, hi}), TBytes{0});
}

TEST_F(Bootloader, FirmwareStartsOnPlugInOnlyWithTheValidSignature) {
  Keys(0xA5, 0xF1);
  link_.Exchange({0x07, 0x55, 0xAA});  // the bytes in the wrong order
  // Plugging in again with the wrong signature leaves the board in its bootloader.
  link_.Board().Plug();
  EXPECT_TRUE(link_.Board().InBootloader());

  // The restart withdraws the keys, as the last fixture test shows, so they are set again on a
  // reopened link before the erase.
  link_.Board().SwitchToBootloader();
  link_.Reopen();
  Keys(0xA5, 0xF1);
  Erase(62);
  link_.Exchange({0x07, kValidationSignature & 0xFF, kValidationSignature >> 8});
  link_.Board().Unplug();
  link_.Board().Plug();
  EXPECT_FALSE(link_.Board().InBootloader());
  // Holding the boot button while plugging in keeps the board in its bootloader even with a valid
  // signature.
  link_.Board().Plug(/*holdBootButton=*/true);
  EXPECT_TRUE(link_.Board().InBootloader());
}

TEST_F(Bootloader, RestartWithdrawsKeysAndPage) {
  Keys(0xA5, 0xF1);
  link_.Exchange({0x01, 12});
  link_.Board().SwitchToBootloader();
  EXPECT_FALSE(link_.Board().Bootloader().KeysSet());
  EXPECT_FALSE(link_.Board().Bootloader().SelectedPage().has_value());
}

TEST(BootloaderFlash, LastPageFollowsTheDeviceCode) {
  const struct {
    std::uint8_t code;
    std::uint32_t lastPage;
  } cases[] = {{0x81, 29}, {0x82, 29}, {0x83, 62}, {0x84, 124}};
  for (const auto& c : cases) {
    // For each listed code, the signature page is the last page, and the page count is one more
    // than it.
    TFlash flash(c.code);
    EXPECT_EQ(flash.SignaturePage(), c.lastPage);
    EXPECT_EQ(flash.PageCount(), c.lastPage + 1);
  }
  // An unlisted code is refused when the flash is built, and SignaturePageOf gives no page for it.
  EXPECT_THROW(TFlash(0x85), std::logic_error);
  EXPECT_FALSE(SignaturePageOf(0x00).has_value());
}

TEST(BootloaderFlash, PageCrcIsKermit) {
  const std::string_view check = "123456789";
  // 0x2189 is the usual check value of CRC-16/KERMIT over the nine ASCII digits.
  EXPECT_EQ(PageCrc({reinterpret_cast<const std::uint8_t*>(check.data()), check.size()}), 0x2189);
  const TBytes erased(512, 0xFF);
  EXPECT_EQ(PageCrc(erased), 0x85FE);
}

class BootloaderSmallDevice : public Bootloader {
 protected:
  // Code 0x81 has pages 0-29, per the table above.
  BootloaderSmallDevice() : Bootloader(0x81) {}
};

TEST_F(BootloaderSmallDevice, PagesBeyondTwentyNineDoNotExist) {
  Keys(0xA5, 0xF1);
  EXPECT_EQ(Erase(29), (TBytes{0, 0}));
  EXPECT_EQ(Erase(30), (TBytes{kBootNoSuchPage, kBootBadRequest}));
}

}  // namespace
}  // namespace riradevir::sim
