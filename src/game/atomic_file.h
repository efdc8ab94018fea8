// Replacing a small file so that a crash or a full disk never leaves it
// truncated: the bytes go to a temporary file in the same folder, which is
// flushed and then renamed over the old one.
#pragma once

#include <cstddef>
#include <string>

// Opens the temporary file for `path`; false when it cannot be created
// (the old file, if any, stays as it was).
class AtomicFile {
 public:
  explicit AtomicFile(const std::string& path);
  ~AtomicFile();  // an uncommitted file is removed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  // Appends bytes; a failed write makes commit() fail.
  void write(const void* data, std::size_t size);
  // Flushes the bytes to disk and renames the file over `path`. Returns
  // whether `path` now holds exactly the bytes written.
  bool commit();

 private:
  std::string path_;
  std::string tempPath_;
  int fd_ = -1;
  bool failed_ = false;
};
