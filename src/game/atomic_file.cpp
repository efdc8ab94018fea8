#include "game/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

namespace {

// Clean-up after a failed step must not hide why it failed.
class KeepErrno {
 public:
  KeepErrno() : saved_(errno) {}
  ~KeepErrno() { errno = saved_; }
  KeepErrno(const KeepErrno&) = delete;
  KeepErrno& operator=(const KeepErrno&) = delete;

 private:
  int saved_;
};

bool writeAll(int fd, const std::vector<unsigned char>& bytes) {
  const unsigned char* at = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = write(fd, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  return fsync(fd) == 0;
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The bytes in an unnamed file of the folder, then linked under `name`.
// False with nothing left behind when any step fails (also when the file
// system has no unnamed files).
bool writeUnnamed(const std::string& name, const std::vector<unsigned char>& bytes) {
  const int fd = open(folderOf(name).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes);
  // Linking through /proc needs no privilege, unlike AT_EMPTY_PATH.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  ok = ok && linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
  ok = close(fd) == 0 && ok;
  if (!ok) {
    const KeepErrno keep;
    unlink(name.c_str());
  }
  return ok;
}

bool writeNamed(const std::string& name, const std::vector<unsigned char>& bytes) {
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes);
  ok = close(fd) == 0 && ok;
  if (!ok) {
    const KeepErrno keep;
    unlink(name.c_str());
  }
  return ok;
}

std::string temporaryName(const std::string& path) { return path + ".tmp"; }

}  // namespace

void removeLeftover(const std::string& path) { unlink(temporaryName(path).c_str()); }

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)), tempPath_(temporaryName(path_)) {}

AtomicFile::~AtomicFile() {
  if (prepared_) unlink(tempPath_.c_str());
}

bool AtomicFile::prepare(const std::vector<unsigned char>& bytes) {
  // Left by a crash (the caller holds the lock, so no live writer owns it).
  removeLeftover(path_);
  prepared_ = writeUnnamed(tempPath_, bytes) || writeNamed(tempPath_, bytes);
  error_ = prepared_ ? 0 : errno;
  return prepared_;
}

bool AtomicFile::commit() {
  if (!prepared_) return false;
  prepared_ = false;
  if (std::rename(tempPath_.c_str(), path_.c_str()) == 0) return true;
  error_ = errno;
  unlink(tempPath_.c_str());
  return false;
}
