#include "logic/support/log_capture.h"

#include <iostream>

#include "eventlog/event_log.h"

namespace riradevir::testing_fw {
namespace {

// A console line: "hh:mm:ss ", the 25-character process field and a space, then the
// 20-character position and a space. Every position of the logic starts alike.
constexpr std::size_t kPositionOffset = 9 + 25 + 1;
constexpr std::size_t kPositionWidth = 20 + 1;
constexpr char kPositionStart[] = "..\\logic\\";

}  // namespace

TLogCapture::TLogCapture(const std::string& tag) : old_(std::cout.rdbuf(text_.rdbuf())) {
  ResetEventLogForTests();
  InitEventLog("test", "dest=cout filter=[-A +A(" + tag + ")]");
}

TLogCapture::~TLogCapture() {
  ResetEventLogForTests();
  std::cout.rdbuf(old_);
}

std::vector<std::string> TLogCapture::Messages() const {
  const std::string text = text_.str();
  std::vector<std::size_t> positions;
  for (std::size_t at = text.find(kPositionStart); at != std::string::npos;
       at = text.find(kPositionStart, at + 1))
    positions.push_back(at);
  std::vector<std::string> messages;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const std::size_t begin = positions[i] + kPositionWidth;
    // A message may hold line ends of its own, so it runs up to the next record.
    const std::size_t end =
        i + 1 < positions.size() ? positions[i + 1] - kPositionOffset : text.size();
    messages.push_back(text.substr(begin, end - begin - 1));  // without the line end
  }
  return messages;
}

}  // namespace riradevir::testing_fw
