/*
 * Answers bootloader packets the way the board does. The information query reports the stored
 * signature and device code. Page halves are gathered into a buffer, and each later half is
 * answered with the CRC of everything received so far. The signature command stores a new
 * signature. The page number is tracked before the optional fault hook runs, and the hook may
 * replace any single answer.
 */
#include "logic/support/scripted_bootloader.h"

#include <boost/crc.hpp>

namespace riradevir::testing_fw {

TUsbPacket InfoReply(std::uint16_t signature, std::uint8_t deviceCode) {
  return {0,
          0,
          0,
          0,
          0,
          0,
          static_cast<std::uint8_t>(signature >> 8),
          static_cast<std::uint8_t>(signature & 0xFF),
          deviceCode};
}

TUsbPacket TScriptedBootloader::Answer(const TUsbPacket& packet) {
  if (packet.empty()) return {};
  // The page is recorded before the fault hook runs, so the hook sees the page that this very
  // packet sets.
  if (packet[0] == 0x01 && packet.size() == 2) page_ = packet[1];
  if (fault) {
    if (auto answer = fault(packet, page_)) return *answer;
  }
  return Normal(packet);
}

TUsbPacket TScriptedBootloader::Normal(const TUsbPacket& packet) {
  switch (packet[0]) {
    case 0x00:
      return InfoReply(signature, deviceCode);
    case 0x03: {
      // A page packet without a half index gets an empty answer.
      if (packet.size() < 2) return {};
      // Half 0 starts the buffer afresh. Later halves are appended and answered with a CRC-16 over
      // the whole buffer, using polynomial 0x1021, zero init, reflected input and output, and no
      // final xor, sent big-endian.
      if (packet[1] == 0) {
        written_.assign(packet.begin() + 2, packet.end());
        return {0, 0};
      }
      written_.insert(written_.end(), packet.begin() + 2, packet.end());
      boost::crc_optimal<16, 0x1021, 0, 0, true, true> crc;
      crc.process_bytes(written_.data(), written_.size());
      const std::uint16_t value = crc.checksum();
      return {0, 0, static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    }
    case 0x07:
      // The new signature arrives low byte first.
      if (packet.size() == 3) signature = static_cast<std::uint16_t>(packet[2] << 8 | packet[1]);
      return {0};
    default:
      return {0};
  }
}

}  // namespace riradevir::testing_fw
