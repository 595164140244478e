#pragma once
// Which board a face opens: the one asked for by its entry number, or the first of its kind.

#include <optional>

namespace riradevir {

class TIOWrapper;

// `mode` is kNormalMode or kBootloaderMode. Throws std::logic_error when no such board is
// listed: kBoardMissingMessage for no board at all, otherwise a text naming the number.
int ChooseDevice(TIOWrapper& wrapper, int mode, std::optional<int> device);

}  // namespace riradevir
