#pragma once
// Which board a face opens: the one asked for by its serial number or its entry number, or the
// first of its kind.

#include <optional>
#include <string>

#include "logic/device_entry.h"

namespace riradevir {

class TIOWrapper;

// `mode` is kNormalMode or kBootloaderMode; `serial` is matched whole against each listed
// board's serial number. Throws std::logic_error when no such board is listed:
// kBoardMissingMessage for no board at all, otherwise a text naming the number or the serial.
// The faces let the user give a number or a serial, not both; given both, the serial decides.
int ChooseDevice(TIOWrapper& wrapper, int mode, std::optional<int> device,
                 const std::optional<std::string>& serial = std::nullopt);
// The same choice with the board's listed entry (its description and serial), from the same
// listing.
TDeviceEntry ChooseDeviceEntry(TIOWrapper& wrapper, int mode, std::optional<int> device,
                               const std::optional<std::string>& serial = std::nullopt);

}  // namespace riradevir
