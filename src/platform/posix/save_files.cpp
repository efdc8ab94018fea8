#include "platform/save_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

namespace platform {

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
    if (n == 0) errno = EIO;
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
  bool linked = false;
  if (ok) linked = ok = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
  ok = close(fd) == 0 && ok;
  if (!ok && linked) {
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

bool isType(const std::string& path, mode_t type) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type;
}

}  // namespace

int writeNewFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  if (writeUnnamed(path, bytes)) return 0;
  // Only a file system without unnamed files goes on to a named one; any
  // other failure (no room, no right, a name taken) is the answer.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  return writeNamed(path, bytes) ? 0 : errno;
}

int replaceFile(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int linkFile(const std::string& existing, const std::string& name) {
  // The file a link leads to gets the name, not the link itself.
  return linkat(AT_FDCWD, existing.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

int removeFile(const std::string& path) { return unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno; }

int flushFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int result = fsync(fd) == 0 ? 0 : errno;
  // Some file systems cannot flush a folder; their entries are as safe as they get.
  if (result == EINVAL || result == EROFS) result = 0;
  close(fd);
  return result;
}

int makeFolder(const std::string& path) { return mkdir(path.c_str(), 0700) == 0 ? 0 : errno; }

int followLinks(const std::string& path, std::string& target) {
  target = path;
  for (int links = 0; links < 40; ++links) {
    struct stat st {};
    if (lstat(target.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(st.st_mode)) return 0;
    std::string to(4096, '\0');
    const ssize_t n = readlink(target.c_str(), &to[0], to.size());
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) >= to.size()) return ENAMETOOLONG;
    to.resize(static_cast<std::size_t>(n));
    if (to.empty()) return ENOENT;
    const std::size_t slash = target.find_last_of('/');
    if (to[0] != '/' && slash != std::string::npos) to = target.substr(0, slash + 1) + to;
    target = to;
  }
  return ELOOP;
}

bool isFolder(const std::string& path) { return isType(path, S_IFDIR); }

bool isRegularFile(const std::string& path) { return isType(path, S_IFREG); }

int whatHolds(const std::string& path, NameHolder& holder) {
  struct stat st {};
  holder = NameHolder::Nothing;
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  holder = S_ISREG(st.st_mode) ? NameHolder::File : S_ISDIR(st.st_mode) ? NameHolder::Folder : NameHolder::Other;
  return 0;
}

FolderLock::FolderLock(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error_ = errno;
    return;
  }
  // Polled, not waited on, so that a lock nobody lets go of costs a bounded
  // pause and a NOT SAVED instead of a hung window.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFolderLockWaitMilliseconds);
  int error = 0;
  for (;;) {
    error = flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    if (error == EINTR) continue;
    if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (error != 0) {
    error_ = error;
    close(fd);
    return;
  }
  handle_ = fd;
}

FolderLock::~FolderLock() {
  // Closing the last descriptor releases the lock.
  if (handle_ >= 0) close(static_cast<int>(handle_));
}

}  // namespace platform
