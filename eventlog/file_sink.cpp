#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "eventlog/code_page.h"
#include "eventlog/log_sink.h"

namespace riradevir {
namespace {

int OpenForAppend(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Records between two looks at the file's own size (see TFileSink).
constexpr unsigned kRecordsBetweenLooks = 256;

// The file is made by the first record, so a log that is set up and replaced before anything
// is written leaves no file behind.
//
// Appends each record with one write(2): the record reaches the system at once (every
// record is flushed) without a stream buffer copying it first.
//
// A record that would take the file past `limit` bytes first moves the file aside to
// "<path>.1" (replacing an older one) and starts a new file, so a long run keeps at most
// two files of the limit on disk. The sink counts what it writes and asks the file itself
// for its size (a system call a record would cost as much as the write) only when the count
// says a record does not fit, and every kRecordsBetweenLooks records, so that the records of
// another process of the program appending to the same file are counted too.
class TFileSink : public TLogSink {
 public:
  TFileSink(const std::string& path, std::uintmax_t limit)
      : path_(path), previousPath_(path + ".1"), limit_(limit) {}
  ~TFileSink() override {
    if (fd_ >= 0) ::close(fd_);
  }
  TFileSink(const TFileSink&) = delete;
  TFileSink& operator=(const TFileSink&) = delete;

  void Write(LogLevel, std::string_view line) override {
    std::lock_guard lock(mutex_);
    const std::string bytes = encoder_.Encode(line);
    if (!MakeRoomFor(bytes.size())) return;
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
      const ssize_t written = ::write(fd_, data, left);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return;  // disk full: this record is lost, the next ones still try
      size_ += static_cast<std::uintmax_t>(written);
      data += written;
      left -= static_cast<std::size_t>(written);
    }
  }

 private:
  void Open() {
    fd_ = OpenForAppend(path_);
    size_ = 0;
    LookAtSize();
  }

  void LookAtSize() {
    struct stat info {};
    if (fd_ >= 0 && ::fstat(fd_, &info) == 0) size_ = static_cast<std::uintmax_t>(info.st_size);
    recordsUntilLook_ = kRecordsBetweenLooks;
  }

  // False when the record cannot be written: a log that cannot be opened loses its
  // records, never the program.
  bool MakeRoomFor(std::size_t bytes) {
    if (fd_ < 0) Open();  // the folder may have come back
    if (fd_ < 0) return false;
    if (recordsUntilLook_-- == 0 || !Fits(bytes)) LookAtSize();
    // Twice: the file found under the name after a move may be another process's full one.
    for (int attempt = 0; attempt < 2 && !Fits(bytes); ++attempt) {
      if (!Rotate()) return false;  // no way to stay within the limit: the record is lost
    }
    return true;
  }

  // An empty file takes any record, so one longer than the limit still goes into its own.
  bool Fits(std::size_t bytes) const { return size_ == 0 || size_ + bytes <= limit_; }

  bool Rotate() {
    struct stat ours {};
    struct stat named {};
    const bool stillNamed =
        ::fstat(fd_, &ours) == 0 && ::stat(path_.c_str(), &named) == 0 && SameFile(ours, named);
    if (stillNamed && std::rename(path_.c_str(), previousPath_.c_str()) != 0 &&
        ::unlink(path_.c_str()) != 0) {
      // Neither moved aside nor deleted (as at start-up): emptied in place.
      if (::ftruncate(fd_, 0) != 0) return false;
      size_ = 0;
      return true;
    }
    // Moved aside or deleted, by us or by another process of the program: the file now
    // under the name is taken up (and made if there is none).
    ::close(fd_);
    Open();
    return fd_ >= 0;
  }

  std::mutex mutex_;
  const std::string path_;
  const std::string previousPath_;
  const std::uintmax_t limit_;
  int fd_ = -1;
  std::uintmax_t size_ = 0;  // bytes in the file as last seen, with what was written since
  unsigned recordsUntilLook_ = 0;
  TCp1251Encoder encoder_;
};

}  // namespace

std::shared_ptr<TLogSink> MakeFileSink(const std::string& path, std::uintmax_t limit) {
  return std::make_shared<TFileSink>(path, limit);
}

}  // namespace riradevir
