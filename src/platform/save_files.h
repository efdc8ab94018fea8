// The operating system's steps under a save: whole new files, replacing
// renames, removals, flushed folder entries, a folder lock and the folder
// itself. The order of the steps (what a crash may leave, and how it is put
// right) belongs to the caller; each function here is one step.
//
// Paths are UTF-8. Failures return an errno value (<cerrno>: ENOENT, EEXIST,
// EACCES, ENOSPC, EISDIR, ...), which std::strerror turns into the reason a
// player reads; 0 means the step was done. A system with other error codes
// maps them onto the nearest errno value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Creates `path`, which must not exist yet (EEXIST otherwise; a link in its
// place is not followed), holding exactly `bytes`, flushed to the disk
// before this returns. Where the system allows, the name appears only once
// the file is complete; elsewhere a crash may leave a partial file under
// `path`. On failure nothing is left under `path`.
int writeNewFile(const std::string& path, const std::vector<unsigned char>& bytes);

// Renames the file `from` over `to` in one step: `to` names either its old
// file or the new one at every moment, also when `to` exists. Both are in
// the same folder. On failure both stay as they were.
int replaceFile(const std::string& from, const std::string& to);

// Gives the file `existing` a second name `name` in the same folder, so
// that replacing `existing` later leaves its bytes under `name`. Never
// replaces anything: EEXIST when `name` is taken. A system without such
// links answers EPERM, ENOTSUP or ENOSYS.
int linkFile(const std::string& existing, const std::string& name);

// Removes the file `path`. A missing file is not a failure (0).
int removeFile(const std::string& path);

// Flushes the entries of `folder` (names made, renamed or removed in it) to
// the disk, so that a power cut keeps them. 0 where the system keeps them
// by itself.
int flushFolder(const std::string& folder);

// Makes the one folder `path`, readable and writable by its owner alone
// (mode 0700). EEXIST when something already has that name.
int makeFolder(const std::string& path);

// The file that a write through `path` reaches, in `target`: `path` itself
// when it is no symbolic link, else where its links lead (a relative link
// counts from the link's folder), whether or not that file exists yet.
// ELOOP after 40 links.
int followLinks(const std::string& path, std::string& target);

// Whether `path` is a folder, or a regular file, following links (false
// when it is missing or cannot be looked at).
bool isFolder(const std::string& path);
bool isRegularFile(const std::string& path);
// What has the name `path`; a link is not followed, and counts as Other.
enum class NameHolder { Nothing, File, Folder, Other };
// 0 with `holder` set, or the errno value of why the name could not be
// looked at (then nothing is known of it).
int whatHolds(const std::string& path, NameHolder& holder);

// How long a FolderLock waits for another copy of the game to let go: far
// longer than any save takes, short enough that the window never seems hung.
constexpr int kFolderLockWaitMilliseconds = 1500;

// An exclusive advisory lock on a folder, held while its files are read
// back and replaced, so that two copies of the game in one folder take
// turns. The folder itself carries the lock: no lock file is left behind.
class FolderLock {
 public:
  // Waits for the lock, at most kFolderLockWaitMilliseconds. Not held when
  // the folder cannot be opened or locked (error() the reason), or when
  // another process held it all that time (error() EWOULDBLOCK).
  explicit FolderLock(const std::string& folder);
  ~FolderLock();  // releases the lock
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const { return handle_ >= 0; }
  int error() const { return error_; }

 private:
  std::intptr_t handle_ = -1;  // the system's handle of the open folder, -1 when not held
  int error_ = 0;
};

}  // namespace platform
