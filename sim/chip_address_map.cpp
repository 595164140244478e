/*
 * Classifies any 16-bit address into the area, channel, profile, offset and access rights of the
 * register there. The top four bits pick a bank. Bank 0 is looked up in a fixed table of common
 * registers. Banks 1 to kChannelCount pass their low twelve bits to the channel classifier. Every
 * other address gets the default TAddressInfo, which is neither readable nor writable. Within a
 * channel the checks run in order: control runs, status views, the all-profiles window at 0x300,
 * then the per-profile window at 0x400.
 */
#include "sim/chip_address_map.h"

#include <algorithm>
#include <iterator>

namespace riradevir::sim {
namespace {

// One common register and its access rights; an address missing from the table describes nothing.
struct TSlot {
  std::uint16_t address;
  bool readable;
  bool writable;
};

constexpr TSlot kCommonSlots[] = {
    {0x0000, false, true},  // software reset
    {0x0001, true, false},  // device id
    {0x0002, true, true},  {0x0003, true, true},  {0x0004, true, true},
    {0x0005, false, true},  // clear / start / stop strobes
    {0x0006, true, true},  {0x0007, true, true},  {0x0008, true, true},
    {0x0009, true, true},  {0x00E0, false, true},  // capture strobe
    {0x00E1, true, false}, {0x00E2, true, false},
};

// Read-write control registers of a channel, as (first, last) offset runs.
constexpr std::uint16_t kChannelRuns[][2] = {
    {0x000, 0x002}, {0x010, 0x012}, {0x014, 0x016}, {0x018, 0x01A}, {0x01C, 0x01E},
    {0x020, 0x022}, {0x024, 0x026}, {0x030, 0x031}, {0x040, 0x042}, {0x044, 0x046},
};

// Read-only views of a channel's state.
constexpr std::uint16_t kStatusOffsets[] = {0x800, 0x801, 0x802, 0x804, 0x805, 0x806,
                                            0x808, 0x810, 0x811, 0x812, 0x813};

// True only for the six offsets a profile set holds; offset 3 and offsets 7 to 15 of each
// 16-offset slot are gaps.
bool IsProfileOffset(std::uint16_t offset) {
  return std::ranges::find(chip::kProfileOffsets, offset) != std::end(chip::kProfileOffsets);
}

TAddressInfo DescribeCommon(std::uint16_t address) {
  const auto* slot = std::ranges::find(kCommonSlots, address, &TSlot::address);
  if (slot == std::end(kCommonSlots)) {
    return {};
  }
  return {TRegisterArea::kCommon, -1, -1, address, slot->readable, slot->writable};
}

TAddressInfo DescribeChannel(int channel, std::uint16_t offset) {
  for (const auto& run : kChannelRuns) {
    if (offset >= run[0] && offset <= run[1]) {
      return {TRegisterArea::kChannel, channel, -1, offset, true, true};
    }
  }
  if (std::ranges::find(kStatusOffsets, offset) != std::end(kStatusOffsets)) {
    return {TRegisterArea::kStatus, channel, -1, offset, true, false};
  }
  // Offsets 0x300-0x30F write one register of every profile at once, so the entry is write-only
  // and carries kProfileCount as its profile rather than a single profile number.
  if (offset >= 0x300 && offset < 0x310 && IsProfileOffset(offset - 0x300)) {
    return {TRegisterArea::kAllProfiles,
            channel,
            kProfileCount,
            static_cast<std::uint16_t>(offset - 0x300),
            false,
            true};
  }
  // Each profile takes a 16-offset slot from 0x400, so 64 profiles end the window at 0x800.
  // Example: offset 0x425 is 37 past 0x400, giving profile 2 and in-set offset 5.
  if (offset >= 0x400 && offset < 0x400 + 16 * kProfileCount) {
    const int profile = (offset - 0x400) / 16;
    const auto inSet = static_cast<std::uint16_t>((offset - 0x400) % 16);
    if (IsProfileOffset(inSet)) {
      return {TRegisterArea::kProfile, channel, profile, inSet, true, true};
    }
  }
  return {};
}

}  // namespace

TAddressInfo DescribeAddress(std::uint16_t address) {
  // Example: 0x2425 is bank 2, so channel 1 at offset 0x425; 0x3000 is bank 3, beyond
  // kChannelCount, and describes nothing.
  const int bank = address >> 12;
  if (bank == 0) {
    return DescribeCommon(address);
  }
  if (bank <= kChannelCount) {
    return DescribeChannel(bank - 1, static_cast<std::uint16_t>(address & 0x0FFF));
  }
  return {};
}

}  // namespace riradevir::sim
