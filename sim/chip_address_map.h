#pragma once
// The board's own table of the synthesizer's addresses: what sits at each one and how it
// may be accessed. Kept apart from the program's register map on purpose, so that the
// virtual board checks the addresses the program uses instead of repeating them.

#include <cstdint>

namespace riradevir::sim {

constexpr int kChannelCount = 2;
constexpr int kProfileCount = 64;

enum class TRegisterArea {
  kNone,         // nothing there: reads 0, writes are ignored
  kCommon,       // a register shared by both channels
  kChannel,      // a control register of one channel
  kStatus,       // a read-only view of one channel's state
  kProfile,      // one register of one profile of a channel
  kAllProfiles,  // write-only: goes into the same register of every profile of a channel
};

struct TAddressInfo {
  TRegisterArea area = TRegisterArea::kNone;
  int channel = -1;
  int profile = -1;
  std::uint16_t offset = 0;  // from the channel base, or within the profile's set
  bool readable = false;
  bool writable = false;
};

TAddressInfo DescribeAddress(std::uint16_t address);

// Addresses and offsets the chip's behaviour depends on.
namespace chip {

constexpr std::uint16_t kSwrst = 0x0000;
constexpr std::uint16_t kDevid = 0x0001;
constexpr std::uint16_t kSelReg = 0x0002;
constexpr std::uint16_t kCtr = 0x0003;
constexpr std::uint16_t kSync = 0x0004;
constexpr std::uint16_t kClr = 0x0005;
constexpr std::uint16_t kLink = 0x0006;
constexpr std::uint16_t kTCapture = 0x00E0;
constexpr std::uint16_t kTSelState = 0x00E1;
constexpr std::uint16_t kTESel = 0x00E2;

// Offsets from a channel's base.
constexpr std::uint16_t kLsCtr = 0x000;
constexpr std::uint16_t kStatusProfileView = 0x800;  // + offset in the profile set
constexpr std::uint16_t kTSel = 0x808;

// Offsets within a profile set: phase increment low, mid, high; phase; amplitude; offset.
constexpr std::uint16_t kProfileOffsets[] = {0, 1, 2, 4, 5, 6};

constexpr std::uint16_t kSyncSelIe = 1u << 8;
constexpr std::uint16_t kLinkOn = 1u << 0;
constexpr std::uint16_t kLsCtrLsOn = 1u << 15;

constexpr std::uint16_t ChannelBase(int channel) {
  return static_cast<std::uint16_t>(0x1000 * (channel + 1));
}
constexpr std::uint16_t ProfileAddress(int channel, int profile, std::uint16_t offset) {
  return static_cast<std::uint16_t>(ChannelBase(channel) + 0x400 + 16 * profile + offset);
}
constexpr std::uint16_t AllProfilesAddress(int channel, std::uint16_t offset) {
  return static_cast<std::uint16_t>(ChannelBase(channel) + 0x300 + offset);
}

}  // namespace chip

}  // namespace riradevir::sim
