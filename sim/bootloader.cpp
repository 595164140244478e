/*
 * Simulates a device bootloader speaking fixed-length packets against a TFlash. Handle checks the
 * command code and exact packet length, then dispatches; malformed packets get no reply, only a
 * note. Erasing and writing need the keys set by command 0x06 and a page chosen by 0x01 at or
 * above kFirstApplicationPage. Each reply part carries how many flash operations it implies, and
 * Reset clears both keys and page.
 */
#include "sim/bootloader.h"

#include <algorithm>
#include <iterator>

#include "logic/bootloader_constants.h"

namespace riradevir::sim {
namespace {

constexpr std::uint32_t kHalfPage = kFlashPageSize / 2;

struct TCommandShape {
  std::uint8_t code;
  std::size_t length;
};

// Lengths include the command byte; 0x07 reaches the default case of the switch only through this
// table.
constexpr TCommandShape kCommands[] = {
    {0x00, 1}, {0x01, 2}, {0x02, 1}, {0x03, 2 + kHalfPage}, {0x06, 3}, {0x07, 3},
};

TPacketResult Status(std::uint8_t status, int flashOperations = 0) {
  return {{TReplyPart{{status}, flashOperations}}, {}};
}

}  // namespace

TBootloader::TBootloader(TFlash& flash, std::uint8_t deviceCode,
                         std::array<std::uint8_t, 6> reserved)
    : flash_(flash), deviceCode_(deviceCode), reserved_(reserved) {}

void TBootloader::Reset() {
  keysSet_ = false;
  page_.reset();
}

TPacketResult TBootloader::Handle(std::span<const std::uint8_t> packet) {
  if (packet.empty()) {
    return {{}, "ignored: empty packet"};
  }
  // Lookup by command code; an unknown code or a wrong length is answered with nothing.
  const auto* shape = std::ranges::find(kCommands, packet[0], &TCommandShape::code);
  if (shape == std::end(kCommands)) {
    return {{}, "ignored: unknown command"};
  }
  if (packet.size() != shape->length) {
    return {{}, "ignored: wrong length"};
  }
  switch (packet[0]) {
    case 0x00:
      return Info();
    case 0x01:
      return SetPage(packet[1]);
    case 0x02:
      return Erase();
    case 0x03:
      return WriteHalf(packet);
    case 0x06:
      return SetKeys(packet[1], packet[2]);
    default:
      // The signature comes low byte first.
      return WriteSignature(static_cast<std::uint16_t>(packet[2] << 8 | packet[1]));
  }
}

TPacketResult TBootloader::Info() const {
  const std::uint16_t signature = flash_.Signature();
  // Nine bytes: the six reserved, the signature high byte first, then the device code.
  TBytes reply(reserved_.begin(), reserved_.end());
  reply.push_back(static_cast<std::uint8_t>(signature >> 8));
  reply.push_back(static_cast<std::uint8_t>(signature));
  reply.push_back(deviceCode_);
  return {{TReplyPart{reply}}, {}};
}

TPacketResult TBootloader::SetPage(std::uint8_t page) {
  if (page >= flash_.PageCount()) {
    // A refused page also clears the old choice, so a later erase or write fails with
    // kBootBadRequest instead of reaching the previous page.
    page_.reset();
    return Status(kBootNoSuchPage);
  }
  page_ = page;
  return Status(kBootOk);
}

// Checked in this order: a locked flash reports kBootFlashLocked even when no page is set.
TBootStatus TBootloader::CheckFlashAccess() const {
  if (!keysSet_) {
    return kBootFlashLocked;
  }
  if (!page_) {
    return kBootBadRequest;
  }
  if (*page_ < kFirstApplicationPage) {
    return kBootProtectedPage;
  }
  return kBootOk;
}

TPacketResult TBootloader::Erase() {
  if (const TBootStatus status = CheckFlashAccess(); status != kBootOk) {
    return Status(status);
  }
  flash_.Erase(*page_);
  return Status(kBootOk, 1);
}

TPacketResult TBootloader::WriteHalf(std::span<const std::uint8_t> packet) {
  const std::uint8_t half = packet[1];
  if (half > 1) {
    return Status(kBootBadRequest);  // the data is refused: no second status
  }
  // Up to three parts: this acknowledgement of the data, the access result, and after half 1 the
  // page CRC, high byte first.
  TPacketResult result = Status(kBootOk);  // data accepted
  const TBootStatus status = CheckFlashAccess();
  if (status != kBootOk) {
    result.replies.push_back({{status}, 0});
    return result;
  }
  flash_.Program(*page_, half * kHalfPage, packet.subspan(2));
  result.replies.push_back({{kBootOk}, 1});
  if (half == 1) {
    const std::uint16_t crc = PageCrc(flash_.Page(*page_));
    result.replies.push_back(
        {{static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)}, 0});
  }
  return result;
}

TPacketResult TBootloader::SetKeys(std::uint8_t key1, std::uint8_t key2) {
  // Any other pair locks the flash again; 0,0 withdraws the keys with kBootOk, any other wrong
  // pair answers kBootBadRequest.
  keysSet_ = key1 == kFlashKey1 && key2 == kFlashKey2;
  const bool withdrawn = key1 == 0 && key2 == 0;
  return Status(keysSet_ || withdrawn ? kBootOk : kBootBadRequest);
}

TPacketResult TBootloader::WriteSignature(std::uint16_t signature) {
  if (!keysSet_) {
    return Status(kBootFlashLocked);
  }
  // A signature already present is refused until the flash reports it erased.
  if (!flash_.SignatureErased()) {
    return Status(kBootSignaturePresent);
  }
  flash_.ProgramSignature(signature);
  return Status(kBootOk, 1);
}

}  // namespace riradevir::sim
