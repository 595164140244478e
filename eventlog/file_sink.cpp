#include <fstream>
#include <mutex>

#include "eventlog/code_page.h"
#include "eventlog/log_sink.h"

namespace riradevir {
namespace {

class TFileSink : public TLogSink {
 public:
  explicit TFileSink(const std::string& path)
      : file_(path, std::ios::out | std::ios::app | std::ios::binary) {}

  void Write(LogLevel, std::string_view line) override {
    std::lock_guard lock(mutex_);
    const std::string bytes = encoder_.Encode(line);
    file_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file_.flush();
    file_.clear();  // a failed write (disk full) must not silence the lines after it
  }

 private:
  std::mutex mutex_;
  std::ofstream file_;
  TCp1251Encoder encoder_;
};

}  // namespace

std::shared_ptr<TLogSink> MakeFileSink(const std::string& path) {
  return std::make_shared<TFileSink>(path);
}

}  // namespace riradevir
