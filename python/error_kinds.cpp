/*
 * Maps a C++ board failure to its Python exception kind by testing its dynamic type in a fixed
 * order; the first match wins, and a failure that matches none is kBoard.
 */
#include "python/error_kinds.h"

#include "logic/errors.h"

namespace riradevir::python {

TBoardErrorKind BoardErrorKind(const std::exception& error) {
  if (dynamic_cast<const TBoardUnpluggedError*>(&error)) return TBoardErrorKind::kBoardUnplugged;
  if (dynamic_cast<const TClockMissingError*>(&error)) return TBoardErrorKind::kClockMissing;
  if (dynamic_cast<const TSwitchPositionError*>(&error)) return TBoardErrorKind::kSwitchPosition;
  if (dynamic_cast<const TUsbError*>(&error)) return TBoardErrorKind::kLink;
  if (dynamic_cast<const TFirmwareError*>(&error)) return TBoardErrorKind::kFirmware;
  return TBoardErrorKind::kBoard;
}

}  // namespace riradevir::python
