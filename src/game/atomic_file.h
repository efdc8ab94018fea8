// Replacing a small file so that a crash or a full disk never leaves it
// truncated: the bytes go to a temporary file in the same folder, which is
// flushed and then renamed over the old one.
//
// The temporary file has one fixed name per target, "<target>.tmp", so that
// no crash can leave more than one behind; it is written unnamed where the
// file system allows (O_TMPFILE) and gets its name only once it is complete,
// so that a crash while writing leaves nothing at all. Callers hold the
// folder's lock (FolderLock) while they write: under it, a file of that
// name is always one a crash left, and is removed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Removes the temporary file a crash left for `path`, if any.
void removeLeftover(const std::string& path);

class AtomicFile {
 public:
  explicit AtomicFile(std::string path);
  ~AtomicFile();  // a prepared file that was not committed is removed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Writes `bytes` to the temporary file and flushes them to disk; `path`
  // is not touched. False when the file could not be made whole.
  bool prepare(const std::vector<unsigned char>& bytes);
  // Renames the prepared file over `path`. Returns whether `path` now holds
  // exactly the bytes prepared; on failure the old file stays as it was.
  bool commit();
  // The errno of the step that last failed, 0 when none did.
  int error() const { return error_; }

 private:
  std::string path_;
  std::string tempPath_;
  bool prepared_ = false;
  int error_ = 0;
};
