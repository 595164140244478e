#pragma once
// The microcontroller's flash: 512-byte pages, erased to 0xFF, written by clearing bits.
// The bootloader lives in the first pages; the last page holds the validation signature
// in its last two bytes.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace riradevir::sim {

// The page that holds the signature, by device code; none for an unknown code.
std::optional<std::uint32_t> SignaturePageOf(std::uint8_t deviceCode);

// CRC-16 with the KERMIT parameters, as the bootloader reports a written page.
std::uint16_t PageCrc(std::span<const std::uint8_t> bytes);

class TFlash {
 public:
  // Throws std::logic_error for a device code outside 0x81-0x84.
  explicit TFlash(std::uint8_t deviceCode);

  std::uint32_t SignaturePage() const { return signaturePage_; }
  std::uint32_t PageCount() const { return signaturePage_ + 1; }

  // Page, Erase and Program throw std::logic_error outside the flash.
  std::span<const std::uint8_t> Page(std::uint32_t page) const;
  void Erase(std::uint32_t page);
  // Flash can only clear bits: each byte becomes old AND new.
  void Program(std::uint32_t page, std::uint32_t offset, std::span<const std::uint8_t> data);

  std::uint16_t Signature() const;
  bool SignatureErased() const { return Signature() == 0xFFFF; }
  bool SignatureValid() const;
  void ProgramSignature(std::uint16_t signature);

 private:
  std::uint32_t signaturePage_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace riradevir::sim
