/*
 * Keeps per-thread state for both scopes. A board scope swaps its name in and puts the outer one
 * back on exit, so scopes nest; quiet scopes only count how deep they are.
 */
#include "eventlog/log_board.h"

#include <utility>

namespace riradevir {
namespace {
thread_local std::string currentBoard;
thread_local int quietDepth = 0;
}  // namespace

TLogBoardScope::TLogBoardScope(std::string name)
    : previous_(std::exchange(currentBoard, std::move(name))) {}

TLogBoardScope::~TLogBoardScope() {
  currentBoard = std::move(previous_);
}

std::string_view CurrentLogBoard() {
  return currentBoard;
}

TLogQuietScope::TLogQuietScope() {
  ++quietDepth;
}

TLogQuietScope::~TLogQuietScope() {
  --quietDepth;
}

bool LogQuietHere() {
  return quietDepth > 0;
}

}  // namespace riradevir
