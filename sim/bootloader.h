#pragma once
// The microcontroller's resident bootloader: the information record, page selection,
// erase, half-page writes with the page CRC, the flash keys and the validation signature.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "sim/flash.h"
#include "sim/packet_result.h"

namespace riradevir::sim {

// Status bytes of the bootloader's replies.
enum TBootStatus : std::uint8_t {
  kBootOk = 0,
  kBootNoSuchPage = 1,
  kBootProtectedPage = 2,     // the bootloader's own pages
  kBootSignaturePresent = 3,  // its page must be erased first
  kBootFlashLocked = 4,       // the flash keys are not set
  kBootBadRequest = 5,        // no page selected, bad half, bad key pair
};

class TBootloader {
 public:
  TBootloader(TFlash& flash, std::uint8_t deviceCode, std::array<std::uint8_t, 6> reserved);

  TPacketResult Handle(std::span<const std::uint8_t> packet);

  // Start of the bootloader: keys withdrawn, no page selected.
  void Reset();

  bool KeysSet() const { return keysSet_; }
  std::optional<std::uint32_t> SelectedPage() const { return page_; }

 private:
  TPacketResult Info() const;
  TPacketResult SetPage(std::uint8_t page);
  TPacketResult Erase();
  TPacketResult WriteHalf(std::span<const std::uint8_t> packet);
  TPacketResult SetKeys(std::uint8_t key1, std::uint8_t key2);
  TPacketResult WriteSignature(std::uint16_t signature);
  // Why the selected page may not be changed now, or kBootOk.
  TBootStatus CheckFlashAccess() const;

  TFlash& flash_;
  std::uint8_t deviceCode_;
  std::array<std::uint8_t, 6> reserved_;
  bool keysSet_ = false;
  std::optional<std::uint32_t> page_;
};

}  // namespace riradevir::sim
