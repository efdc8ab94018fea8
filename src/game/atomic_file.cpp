#include "game/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

AtomicFile::AtomicFile(const std::string& path) : path_(path) {
  // Beside the target, so that the rename never crosses file systems.
  tempPath_ = path + ".tmp." + std::to_string(static_cast<long>(getpid()));
  for (int attempt = 0; attempt < 2 && fd_ < 0; ++attempt) {
    fd_ = open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno == EEXIST) unlink(tempPath_.c_str());  // left by a crash of this pid
    else if (fd_ < 0) break;
  }
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) {
    close(fd_);
    unlink(tempPath_.c_str());
  }
}

void AtomicFile::write(const void* data, std::size_t size) {
  if (fd_ < 0 || failed_) return;
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd_, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      return;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

bool AtomicFile::commit() {
  if (fd_ < 0) return false;
  bool ok = !failed_ && fsync(fd_) == 0;
  ok = close(fd_) == 0 && ok;
  fd_ = -1;
  if (ok) ok = std::rename(tempPath_.c_str(), path_.c_str()) == 0;
  if (!ok) unlink(tempPath_.c_str());
  return ok;
}
