#pragma once

#include <cstdint>
#include <string>

namespace riradevir {

// Connection modes, also the kinds of board lists: a board running its firmware, or its
// bootloader (for a firmware update).
constexpr int kNormalMode = 1;
constexpr int kBootloaderMode = 2;

// One listed board: the text shown to the user, its number in the enumeration, which is what
// opening takes (the two differ when boards of both kinds are attached), and the serial number
// its USB device reports (without the bootloader's "~"; empty when it reports none), which
// stays with the board when cables move.
struct TDeviceEntry {
  std::string name;
  std::uint32_t deviceNumber = 0;
  std::string serial;
};

}  // namespace riradevir
