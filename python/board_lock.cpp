/*
 * Keeps the open-Board flag; neither function takes gBoardMutex itself, so callers must hold it.
 */
#include "python/board_lock.h"

namespace riradevir::python {

std::mutex gBoardMutex;
bool gBoardOpen = false;

void RequireNoOpenBoard() {
  if (gBoardOpen) throw TBusyError();
}

void SetBoardOpen(bool open) {
  gBoardOpen = open;
}

}  // namespace riradevir::python
