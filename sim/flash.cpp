/*
 * Models the microcontroller's flash as one byte vector of PageCount pages, sized from the device
 * code through the signature page, which is also the last page. Erase sets a page to 0xFF and
 * Program ANDs bytes in, so writing over bytes that are not erased can only clear bits. The
 * validation signature is read and programmed through the same path, at the last two bytes of the
 * signature page, low byte first. Out-of-range pages or byte ranges throw std::logic_error instead
 * of touching memory.
 */
#include "sim/flash.h"

#include <algorithm>
#include <boost/crc.hpp>
#include <stdexcept>

#include "logic/bootloader_constants.h"

namespace riradevir::sim {
namespace {

// With the 512-byte pages the header names, the signature sits at offsets 510 and 511.
constexpr std::uint32_t kSignatureOffset = kFlashPageSize - 2;  // low byte, then high byte

void CheckRange(std::uint32_t page, std::uint32_t pageCount, std::size_t end) {
  // end is one past the last byte touched, so a write ending exactly at the page end passes; Page
  // and Erase pass 0 and so check only the page number.
  if (page >= pageCount || end > kFlashPageSize) {
    throw std::logic_error("flash address out of range");
  }
}

}  // namespace

std::optional<std::uint32_t> SignaturePageOf(std::uint8_t deviceCode) {
  switch (deviceCode) {
    case 0x81:
    case 0x82:
      return 29;
    case 0x83:
      return 62;
    case 0x84:
      return 124;
    default:
      return std::nullopt;
  }
}

std::uint16_t PageCrc(std::span<const std::uint8_t> bytes) {
  // Width 16, polynomial 0x1021, zero initial value and final XOR, input and output reflected.
  boost::crc_optimal<16, 0x1021, 0, 0, true, true> crc;
  crc.process_bytes(bytes.data(), bytes.size());
  return crc.checksum();
}

TFlash::TFlash(std::uint8_t deviceCode) {
  const auto page = SignaturePageOf(deviceCode);
  if (!page) {
    throw std::logic_error("unknown device code");
  }
  signaturePage_ = *page;
  // Example: signature page 29 gives 30 pages, all starting erased.
  bytes_.assign(PageCount() * kFlashPageSize, 0xFF);
  // Something other than erased flash where the bootloader sits, so that tests see it kept.
  for (std::uint32_t at = 0; at < kFirstApplicationPage * kFlashPageSize; ++at) {
    bytes_[at] = static_cast<std::uint8_t>(at * 7 + 1);
  }
}

std::span<const std::uint8_t> TFlash::Page(std::uint32_t page) const {
  CheckRange(page, PageCount(), 0);
  return std::span(bytes_).subspan(page * kFlashPageSize, kFlashPageSize);
}

void TFlash::Erase(std::uint32_t page) {
  CheckRange(page, PageCount(), 0);
  std::fill_n(bytes_.begin() + page * kFlashPageSize, kFlashPageSize, 0xFF);
}

void TFlash::Program(std::uint32_t page, std::uint32_t offset, std::span<const std::uint8_t> data) {
  CheckRange(page, PageCount(), std::size_t{offset} + data.size());
  auto at = bytes_.begin() + page * kFlashPageSize + offset;
  // AND, not assignment: programming 0x0F over 0xF0 leaves 0x00, so a page has to be erased before
  // arbitrary new data takes.
  for (const std::uint8_t byte : data) {
    *at++ &= byte;
  }
}

std::uint16_t TFlash::Signature() const {
  const auto page = Page(signaturePage_);
  // The byte after kSignatureOffset is the high half.
  return static_cast<std::uint16_t>(page[kSignatureOffset + 1] << 8 | page[kSignatureOffset]);
}

bool TFlash::SignatureValid() const {
  return Signature() == kValidationSignature;
}

void TFlash::ProgramSignature(std::uint16_t signature) {
  const std::uint8_t bytes[] = {static_cast<std::uint8_t>(signature),
                                static_cast<std::uint8_t>(signature >> 8)};
  Program(signaturePage_, kSignatureOffset, bytes);
}

}  // namespace riradevir::sim
