#pragma once
// Which board a face opens: the one asked for by its entry number, or the first of its kind.

#include <optional>

#include "logic/device_entry.h"

namespace riradevir {

class TIOWrapper;

// `mode` is kNormalMode or kBootloaderMode. Throws std::logic_error when no such board is
// listed: kBoardMissingMessage for no board at all, otherwise a text naming the number.
int ChooseDevice(TIOWrapper& wrapper, int mode, std::optional<int> device);
// The same choice with the board's listed entry (its description), from the same listing.
TDeviceEntry ChooseDeviceEntry(TIOWrapper& wrapper, int mode, std::optional<int> device);

}  // namespace riradevir
