#pragma once
// A bootloader to answer the recording fake's packets the way the board does: statuses of
// 0, the page CRC worked out from the two halves it received, the signature it was given.
// A fault hook may replace any single answer.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "testing/usb_fake.h"

namespace riradevir::testing_fw {

class TScriptedBootloader {
 public:
  // Returns the answer to use instead of the normal one; `page` is the page last set.
  using Fault = std::function<std::optional<TUsbPacket>(const TUsbPacket& packet, int page)>;

  std::uint8_t deviceCode = 0x84;
  std::uint16_t signature = 0xFFFF;  // what the information query reports
  Fault fault;

  TUsbPacket Answer(const TUsbPacket& packet);
  // For TRecordingUsbDevice::SetResponder; the bootloader must outlive the device's use.
  TRecordingUsbDevice::Responder Responder() {
    return [this](const TUsbPacket& packet) { return Answer(packet); };
  }

 private:
  TUsbPacket Normal(const TUsbPacket& packet);

  int page_ = -1;
  std::vector<std::uint8_t> written_;  // the page's bytes as received
};

// The information query's reply.
TUsbPacket InfoReply(std::uint16_t signature, std::uint8_t deviceCode);

}  // namespace riradevir::testing_fw
