#pragma once
// Which board a thread's records are about, while a process works more than one board: the
// records written on the thread inside a scope begin with "[name] ", so that one log tells
// the boards apart. Outside any scope, or with an empty name, records are as they always
// were.

#include <string>
#include <string_view>

namespace riradevir {

class TLogBoardScope {
 public:
  explicit TLogBoardScope(std::string name);
  ~TLogBoardScope();
  TLogBoardScope(const TLogBoardScope&) = delete;
  TLogBoardScope& operator=(const TLogBoardScope&) = delete;

 private:
  std::string previous_;
};

// The name of the innermost scope on this thread; empty outside any.
std::string_view CurrentLogBoard();

// A thread's records are not written inside this scope: what the logic does with a board model
// of its own (working out a register sequence, say) is no board's story.
class TLogQuietScope {
 public:
  TLogQuietScope();
  ~TLogQuietScope();
  TLogQuietScope(const TLogQuietScope&) = delete;
  TLogQuietScope& operator=(const TLogQuietScope&) = delete;
};

// Whether this thread is inside a TLogQuietScope.
bool LogQuietHere();

}  // namespace riradevir
