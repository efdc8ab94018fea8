// An advisory lock on a save folder, held while its files are read back and
// replaced, so that two copies of the game in one folder take turns.
#pragma once

#include <string>

class FolderLock {
 public:
  // Waits for the lock. A folder that cannot be opened or locked is used
  // without one (held() false): the game then writes as a lone copy would.
  explicit FolderLock(const std::string& folder);
  ~FolderLock();  // releases the lock
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};
