#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "eventlog/code_page.h"
#include "eventlog/log_sink.h"

namespace riradevir {
namespace {

// Appends each record with one write(2): the record reaches the system at once (every
// record is flushed) without a stream buffer copying it first.
class TFileSink : public TLogSink {
 public:
  explicit TFileSink(const std::string& path)
      : fd_(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644)) {}
  ~TFileSink() override {
    if (fd_ >= 0) ::close(fd_);
  }
  TFileSink(const TFileSink&) = delete;
  TFileSink& operator=(const TFileSink&) = delete;

  void Write(LogLevel, std::string_view line) override {
    std::lock_guard lock(mutex_);
    if (fd_ < 0) return;  // a log that cannot be opened loses its records, never the program
    const std::string bytes = encoder_.Encode(line);
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
      const ssize_t written = ::write(fd_, data, left);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return;  // disk full: this record is lost, the next ones still try
      data += written;
      left -= static_cast<std::size_t>(written);
    }
  }

 private:
  std::mutex mutex_;
  int fd_;
  TCp1251Encoder encoder_;
};

}  // namespace

std::shared_ptr<TLogSink> MakeFileSink(const std::string& path) {
  return std::make_shared<TFileSink>(path);
}

}  // namespace riradevir
