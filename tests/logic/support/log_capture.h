#pragma once
// The event log records of one tag written while a capture is alive.

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace riradevir::testing_fw {

class TLogCapture {
 public:
  explicit TLogCapture(const std::string& tag);
  ~TLogCapture();
  TLogCapture(const TLogCapture&) = delete;
  TLogCapture& operator=(const TLogCapture&) = delete;

  // Each record as its line shows it after the position: "[ERROR] text", "[WARN] text",
  // or the bare text of info and debug records.
  std::vector<std::string> Messages() const;
  void Clear() { text_.str(""); }

 private:
  std::ostringstream text_;
  std::streambuf* old_;
};

}  // namespace riradevir::testing_fw
