/*
 * Builds a board from its config, routes each packet to the bootloader or the firmware, and queues
 * their replies with timing and faults applied. Plug and Unplug reset the parts and raise the
 * generation the backend checks handles against. Replies become visible after a transfer delay
 * plus flash delays, never before the previous replies.
 */
#include "sim/virtual_board.h"

#include <algorithm>

#include "logic/bootloader_constants.h"

namespace riradevir::sim {
namespace {

constexpr std::uint8_t kStrayByte = 0xEE;

}  // namespace

// Members start in declaration order, so the clock, switches and chip exist before the firmware,
// and the flash exists before the bootloader that use them.
TVirtualBoard::TVirtualBoard(const TBoardConfig& config)
    : config_(config),
      clock_(config.clockFollowsRealTime),
      chip_(config.chipId),
      firmware_(chip_, clock_, switches_),
      flash_(config.deviceCode),
      bootloader_(flash_, config.deviceCode, config.bootloaderReserved) {
  chip_.SetClockPresent(config.clockPresent);
  if (config.signatureValid) {
    // The signature is programmed before Plug, so the board comes up in its firmware.
    flash_.ProgramSignature(kValidationSignature);
  }
  Plug();
}

std::string TVirtualBoard::SerialNumber() const {
  return inBootloader_ ? config_.serialNumber + "~" : config_.serialNumber;
}

void TVirtualBoard::Unplug() {
  plugged_ = false;
  ++generation_;
  // Leaving the bus drops queued replies and disarms the vanish fault.
  replies_.Clear();
  faults_.vanishAfterTransfers.reset();
}

void TVirtualBoard::Plug(bool holdBootButton) {
  // Unplug runs first so the generation rises even for a board already plugged in, and its open
  // handles go stale.
  Unplug();
  chip_.Reset();
  firmware_.Reset();
  bootloader_.Reset();
  busyUntil_ = {};
  inBootloader_ = holdBootButton || !flash_.SignatureValid();
  plugged_ = true;
}

bool TVirtualBoard::SwitchToFirmware() {
  Plug(false);
  return !inBootloader_;
}

void TVirtualBoard::AdvanceTime(std::chrono::microseconds by) {
  clock_.Advance(by);
  firmware_.Sync();
}

const TChipRegisters& TVirtualBoard::Chip() {
  firmware_.Sync();
  return chip_;
}

bool TVirtualBoard::TakeTransfer() {
  auto& left = faults_.vanishAfterTransfers;
  if (left) {
    // The counter is the number of transfers still allowed: with 2, two transfers pass and the
    // third unplugs the board.
    if (*left == 0) {
      Unplug();
      return false;
    }
    --*left;
  }
  return true;
}

void TVirtualBoard::Receive(std::span<const std::uint8_t> packet) {
  // Only a five-byte 0x20 packet in the firmware is checked. Bytes 1 and 2 form the address high
  // byte first, so 0x01 and 0x23 give 0x0123.
  const bool stuck =
      !inBootloader_ && packet.size() == 5 && packet[0] == 0x20 &&
      std::ranges::find(stuckRegisters_, static_cast<std::uint16_t>(packet[1] << 8 | packet[2])) !=
          stuckRegisters_.end();
  if (stuck) {
    Record(TDirection::kToBoard, {packet.begin(), packet.end()}, "not taken: stuck register");
    return;
  }
  const TPacketResult result =
      inBootloader_ ? bootloader_.Handle(packet) : firmware_.Handle(packet);
  Record(TDirection::kToBoard, {packet.begin(), packet.end()}, result.note);
  Send(result);
}

void TVirtualBoard::Send(const TPacketResult& result) {
  const auto now = std::chrono::steady_clock::now();
  // Replies start no sooner than the previous ones end. With a transfer delay of 1 ms and a flash
  // delay of 5 ms, parts with 1 and 2 flash operations are due at 6 and 16 ms.
  auto at = std::max(now, busyUntil_) + timing_.transferDelay;
  for (const TReplyPart& part : result.replies) {
    at += part.flashOperations * timing_.flashDelay;
    TBytes bytes = part.bytes;
    if (faults_.replyLengthChange < 0) {
      // A negative change trims at most the whole part; a positive one appends stray bytes.
      const auto cut = std::min<std::size_t>(bytes.size(), -faults_.replyLengthChange);
      bytes.resize(bytes.size() - cut);
    } else {
      bytes.insert(bytes.end(), faults_.replyLengthChange, kStrayByte);
    }
    if (faults_.silent) {
      Record(TDirection::kFromBoard, bytes, "not sent: silent");
      // A silenced part is logged but not queued, and its delays still count toward busyUntil_.
      continue;
    }
    Record(TDirection::kFromBoard, bytes, {});
    replies_.Push(bytes, at);
  }
  busyUntil_ = at;
}

void TVirtualBoard::Record(TDirection direction, const TBytes& bytes, std::string note) {
  if (config_.recordTransfers) transfers_.push_back({direction, bytes, std::move(note)});
}

std::uint32_t TVirtualBoard::BytesWaiting() const {
  return replies_.Visible(std::chrono::steady_clock::now());
}

std::uint32_t TVirtualBoard::TakeReply(std::uint8_t* buffer, std::uint32_t wanted) {
  return replies_.Take(buffer, wanted, std::chrono::steady_clock::now());
}

std::optional<TReplyQueue::TTime> TVirtualBoard::NextReplyAt() const {
  return replies_.NextArrival(std::chrono::steady_clock::now());
}

}  // namespace riradevir::sim
