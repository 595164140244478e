/*
 * Models the chip's register file as a flat vector indexed directly by address, with
 * DescribeAddress deciding access rights for every read and write. Write checks run in order: not
 * writable, then no clock, then LINK on for any channel-bank address. A taken write stores the
 * value, resets everything (SWRST), acts as strobes (CLR) or fans out to every profile. Reads of
 * the device id, the select-line state and the status views are computed from deviceId_, selPins_
 * and ActiveProfile rather than stored words, so they follow the select lines and SEL_REG at the
 * moment of the read.
 */
#include "sim/chip_registers.h"

#include <algorithm>

namespace riradevir::sim {
namespace {

// Profile numbers are six bits wide, matching kProfileCount of 64.
constexpr std::uint16_t kProfileFieldMask = 0x3F;
// Every register lies below the third channel's base.
constexpr std::size_t kAddressSpan = chip::ChannelBase(kChannelCount);

// CLR strobe bits.
constexpr std::uint16_t kLsStart[kChannelCount] = {1u << 4, 1u << 5};
// Bits in the value written to CLR: channel 0 starts on bit 4 and stops on bit 6, channel 1 starts
// on bit 5 and stops on bit 7.
constexpr std::uint16_t kLsStop[kChannelCount] = {1u << 6, 1u << 7};

}  // namespace

// held_ gets ChannelBase(kChannelCount) = 0x3000 words, so every address DescribeAddress accepts
// indexes it directly.
TChipRegisters::TChipRegisters(std::uint16_t deviceId) : deviceId_(deviceId), held_(kAddressSpan) {}

// Clears the held words and chirp flags; the select lines, the clock input and the device id are
// left as they were.
void TChipRegisters::Reset() {
  std::ranges::fill(held_, 0);
  chirpRunning_.fill(false);
}

std::uint16_t TChipRegisters::Held(std::uint16_t address) const {
  // Addresses at or above 0x3000 read as 0 instead of indexing past the vector.
  return address < held_.size() ? held_[address] : 0;
}

void TChipRegisters::SetSelPins(int channel, int profile) {
  selPins_.at(channel) = profile & kProfileFieldMask;
}

int TChipRegisters::ActiveProfile(int channel) const {
  // Example: with SEL_IE clear and SEL_REG 0x0503, channel 0 plays profile 3 and channel 1 plays
  // profile 5.
  if (held_[chip::kSync] & chip::kSyncSelIe) {
    return selPins_.at(channel);
  }
  const int shift = channel == 0 ? 0 : 8;
  return (held_[chip::kSelReg] >> shift) & kProfileFieldMask;
}

std::uint16_t TChipRegisters::ProfileRegister(int channel, int profile,
                                              std::uint16_t offset) const {
  return Held(chip::ProfileAddress(channel, profile, offset));
}

std::uint16_t TChipRegisters::Read(std::uint16_t address) const {
  const TAddressInfo info = DescribeAddress(address);
  if (!info.readable) {
    return 0;
  }
  switch (address) {
    case chip::kDevid:
      return deviceId_;
    case chip::kTSelState:
      // High byte is channel 1, low byte channel 0, as for TESel below.
      return static_cast<std::uint16_t>(selPins_[1] << 8 | selPins_[0]);
    case chip::kTESel:
      return static_cast<std::uint16_t>(ActiveProfile(1) << 8 | ActiveProfile(0));
    default:
      break;
  }
  if (info.area == TRegisterArea::kStatus) {
    return ReadStatus(info.channel, info.offset);
  }
  return held_[address];
}

std::uint16_t TChipRegisters::ReadStatus(int channel, std::uint16_t offset) const {
  if (offset == chip::kTSel) {
    return static_cast<std::uint16_t>(ActiveProfile(channel));
  }
  // Example: offset 0x805 returns in-set offset 5 of whichever profile ActiveProfile names at the
  // moment of the read.
  if (offset >= chip::kStatusProfileView && offset < chip::kStatusProfileView + 8) {
    return ProfileRegister(channel, ActiveProfile(channel),
                           static_cast<std::uint16_t>(offset - chip::kStatusProfileView));
  }
  return 0;  // the sub-channel outputs are not modelled
}

TChipWrite TChipRegisters::Write(std::uint16_t address, std::uint16_t value) {
  const TAddressInfo info = DescribeAddress(address);
  if (!info.writable) {
    return TChipWrite::kNotWritable;
  }
  if (!clockPresent_) {
    return TChipWrite::kNoClock;
  }
  // The check covers every channel-bank address, so while LINK is on only common registers can
  // change, LINK itself included.
  if (address >= chip::ChannelBase(0) && (held_[chip::kLink] & chip::kLinkOn)) {
    return TChipWrite::kLinkOn;
  }
  switch (info.area) {
    case TRegisterArea::kCommon:
      // SWRST clears every word, so the SWRST write itself is not kept; the capture strobe has
      // nothing to hold and is dropped.
      if (address == chip::kSwrst) {
        Reset();
      } else if (address == chip::kClr) {
        Strobe(value);
      } else if (address != chip::kTCapture) {
        held_[address] = value;
      }
      break;
    case TRegisterArea::kAllProfiles:
      for (int profile = 0; profile < kProfileCount; ++profile) {
        held_[chip::ProfileAddress(info.channel, profile, info.offset)] = value;
      }
      break;
    default:
      held_[address] = value;
      // Writing LS_CTR with LS_ON clear ends a running chirp at once; setting LS_ON alone does not
      // start one, which takes the CLR start bit.
      if (info.area == TRegisterArea::kChannel && info.offset == chip::kLsCtr &&
          !(value & chip::kLsCtrLsOn)) {
        chirpRunning_[info.channel] = false;
      }
      break;
  }
  return TChipWrite::kTaken;
}

void TChipRegisters::Strobe(std::uint16_t bits) {
  // The accumulator clears have no state to show; the chirp start and stop do.
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const bool chirpMode = held_[chip::ChannelBase(channel) + chip::kLsCtr] & chip::kLsCtrLsOn;
    // A start bit takes effect only while the channel's LS_CTR already has LS_ON set; a stop bit
    // applies regardless. With both bits in one write, stop wins because it is checked second.
    if ((bits & kLsStart[channel]) && chirpMode) {
      chirpRunning_[channel] = true;
    }
    if (bits & kLsStop[channel]) {
      chirpRunning_[channel] = false;
    }
  }
}

}  // namespace riradevir::sim
