#pragma once
// Which USB devices the libusb backend takes for the board.

#include <cstdint>
#include <string_view>
#include <vector>

namespace riradevir {

constexpr std::uint16_t kBoardVendorId = 0x10C4;
constexpr std::uint16_t kBoardProductId = 0xEA61;

// Names extra product ids, e.g. "EA61,EA60", for boards whose firmware reports another one.
constexpr const char* kUsbProductIdsVariable = "RIRADEVIR_USB_PRODUCT_IDS";

// Hexadecimal ids separated by commas; an optional "0x" prefix and blanks around an entry are
// allowed. Entries that are not a 16-bit hexadecimal number are skipped. Order is kept,
// repeats are dropped.
std::vector<std::uint16_t> ParseUsbProductIds(std::string_view list);

// kBoardProductId followed by the ids of kUsbProductIdsVariable (when set).
std::vector<std::uint16_t> AcceptedUsbProductIds();

}  // namespace riradevir
