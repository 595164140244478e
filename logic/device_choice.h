#pragma once
// Which board a face opens: the one asked for by its serial number or its entry number, or the
// first of its kind.

#include <optional>
#include <string>

namespace riradevir {

class TIOWrapper;

// `mode` is kNormalMode or kBootloaderMode; `serial` is matched whole against each listed
// board's serial number. Throws std::logic_error when no such board is listed:
// kBoardMissingMessage for no board at all, otherwise a text naming the number or the serial.
// The faces let the user give a number or a serial, not both; given both, the serial decides.
int ChooseDevice(TIOWrapper& wrapper, int mode, std::optional<int> device,
                 const std::optional<std::string>& serial = std::nullopt);

}  // namespace riradevir
