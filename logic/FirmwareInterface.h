#pragma once
// The bootloader's side of the link: the reply wait shared by every bootloader packet,
// the packet operations, the page CRC and the programming sequence.
//
// The packet operations never throw: they log what went wrong and return false, and the
// programming sequence turns a false into a message for the user.

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "logic/usb_backend.h"

namespace riradevir {

class TLayerIO;
class TUsbLink;
struct TFirmwareImage;

constexpr std::chrono::milliseconds kBootloaderReplyWait{100};

// Polls the receive queue until `count` bytes wait or kBootloaderReplyWait has passed.
// A failed queue call is logged and sets `failed`, but the wait goes on. Returns whether
// the bytes arrived.
bool WaitForReply(TUsbLink& link, UsbHandle handle, std::uint32_t count, bool& failed);

bool SetPage(TUsbLink& link, UsbHandle handle, std::uint8_t page);
bool ErasePage(TUsbLink& link, UsbHandle handle, std::uint8_t page);
// Erases the page and writes its 512 bytes from the image `data` in two halves. `crc`
// receives the device's CRC of the written page and is left alone when it does not come.
// A page beyond the end of `data` is a caller's bug: std::out_of_range.
bool WritePage(TUsbLink& link, UsbHandle handle, const std::vector<std::uint8_t>& data,
               std::uint8_t page, std::uint16_t& crc);
bool SetFlashKeys(TUsbLink& link, UsbHandle handle, std::uint8_t key1, std::uint8_t key2);
bool WriteSignature(TUsbLink& link, UsbHandle handle);

// CRC-16/KERMIT of the page's 512 bytes, as the bootloader computes it after a write.
// A page beyond the end of `data` throws std::out_of_range.
std::uint16_t PageCrc(const std::vector<std::uint8_t>& data, std::uint32_t page);

// Where the programming sequence stands, for a progress display.
enum class TFirmwareStep {
  kErase,  // the signature page was erased: page is that page, done 0
  kWrite,  // a page was written and its CRC checked: done of total pages so far
  kSign,   // the image was signed, checked and the flash locked again: done == total
};
// Called after each step with (step, page, done, total); total is the number of pages the
// image writes. An exception from it stops the sequence where it stands.
using TFirmwareProgress = std::function<void(TFirmwareStep step, std::uint32_t page,
                                             std::uint32_t done, std::uint32_t total)>;

// Writes the image through the bootloader of the board `layer` has open (its handle and its
// information record). Throws std::logic_error with the text for the user; in the
// demonstration mode returns at once. `progress` may be empty.
void ProgramFirmware(TLayerIO& layer, const TFirmwareImage& image,
                     const TFirmwareProgress& progress = {});

}  // namespace riradevir
