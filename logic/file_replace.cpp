// Saving a file through a temporary beside it, renamed over the old one once complete.
#include "logic/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

#include "logic/message.h"

namespace riradevir {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(std::string_view message, const fs::path& path, int error) {
  throw TUserError(FileFailure(std::string(message).c_str(), path, error));
}

// Closes the descriptor and removes the unfinished file unless the save got through. Errors
// name `shown`, the path the user chose, which may be a link to `target`.
class TTempFile {
 public:
  TTempFile(const fs::path& target, const fs::path& shown, std::string_view message) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      path_ = target;
      path_.replace_filename("." + target.filename().string() + "." + std::to_string(getpid()) +
                             "." + std::to_string(counter++) + ".tmp");
      fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) Fail(message, shown, errno);
  }
  ~TTempFile() {
    if (fd_ >= 0) close(fd_);
    if (!kept_) unlink(path_.c_str());
  }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;

  int Fd() const { return fd_; }
  const fs::path& Path() const { return path_; }
  // The descriptor is closed here so that a failing close still counts as a failed save.
  int Close() {
    const int result = close(fd_);
    fd_ = -1;
    return result;
  }
  void Keep() { kept_ = true; }

 private:
  fs::path path_;
  int fd_ = -1;
  bool kept_ = false;
};

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// The file a chain of links finally names, whether or not it exists yet: a save through a
// link writes there, as for a link whose file exists, and the links stay as they are. Each
// relative link is read against the folder holding it, without folding "..", as the system
// resolves it.
fs::path FollowLinks(const fs::path& path, std::string_view message) {
  constexpr int kMaxLinks = 40;  // the system's own limit before ELOOP
  fs::path target = path;
  for (int links = 0;; ++links) {
    std::error_code ec;
    // An unreadable folder on the way is reported by the save itself.
    if (!fs::is_symlink(target, ec)) return target;
    if (links == kMaxLinks) Fail(message, path, ELOOP);
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) Fail(message, path, ec.value());
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
}

// The rename itself must reach the disk before the save counts as done.
void SyncDirectory(const fs::path& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

void ReplaceFile(const fs::path& path, std::string_view bytes, std::string_view message) {
  const fs::path target = FollowLinks(path, message);
  if (target.filename().empty()) Fail(message, path, EISDIR);

  TTempFile temp(target, path, message);
  struct stat old {};
  if (stat(target.c_str(), &old) == 0) fchmod(temp.Fd(), old.st_mode & 07777);
  if (!WriteAll(temp.Fd(), bytes) || fsync(temp.Fd()) != 0 || temp.Close() != 0 ||
      rename(temp.Path().c_str(), target.c_str()) != 0) {
    Fail(message, path, errno);
  }
  temp.Keep();
  SyncDirectory(target.has_parent_path() ? target.parent_path() : fs::path("."));
}

}  // namespace riradevir
