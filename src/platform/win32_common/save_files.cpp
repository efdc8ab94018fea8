// The save steps on Win32: wide paths, whole files flushed before they are
// closed, renames that replace and reach the disk before they return, and
// the folder lock on the folder's own handle.
#include "platform/save_files.h"

#include <windows.h>

#include <cerrno>

#include "platform/win32_common/wide.h"

namespace platform {

namespace {

// The nearest errno value of a Win32 error.
int errnoOf(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS: return 0;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EBUSY;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    default: return EIO;
  }
}

int lastErrno() { return errnoOf(GetLastError()); }

DWORD attributes(const std::string& path) {
  const std::wstring wide = win32::widen(path);
  return wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
}

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (valid()) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  HANDLE get() const { return h_; }
  // Closes now; false when the close failed.
  bool close() {
    const bool ok = !valid() || CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE h_;
};

}  // namespace

int writeNewFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  const std::wstring wide = win32::widen(path);
  if (wide.empty()) return ENOENT;
  // CREATE_NEW fails on any name already there, a link included.
  Handle file(CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return lastErrno();
  DWORD error = ERROR_SUCCESS;
  const unsigned char* at = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0 && error == ERROR_SUCCESS) {
    const DWORD chunk = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!WriteFile(file.get(), at, chunk, &written, nullptr)) error = GetLastError();
    else if (written == 0) error = ERROR_WRITE_FAULT;
    at += written;
    left -= written;
  }
  if (error == ERROR_SUCCESS && !FlushFileBuffers(file.get())) error = GetLastError();
  if (!file.close() && error == ERROR_SUCCESS) error = GetLastError();
  if (error != ERROR_SUCCESS) {
    DeleteFileW(wide.c_str());
    return errnoOf(error);
  }
  return 0;
}

int replaceFile(const std::string& from, const std::string& to) {
  const std::wstring wideFrom = win32::widen(from), wideTo = win32::widen(to);
  if (wideFrom.empty() || wideTo.empty()) return ENOENT;
  // Write-through: the rename is on the disk when this returns, so the
  // table's rename is there before the replay's begins.
  if (MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
  return lastErrno();
}

int linkFile(const std::string& existing, const std::string& name) {
  const std::wstring wideExisting = win32::widen(existing), wideName = win32::widen(name);
  if (wideExisting.empty() || wideName.empty()) return ENOENT;
  if (CreateHardLinkW(wideName.c_str(), wideExisting.c_str(), nullptr)) return 0;
  const DWORD error = GetLastError();
  // FAT and the like have no second names.
  if (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED) return ENOTSUP;
  return errnoOf(error);
}

int removeFile(const std::string& path) {
  const std::wstring wide = win32::widen(path);
  if (wide.empty()) return ENOENT;
  if (DeleteFileW(wide.c_str())) return 0;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? 0 : errnoOf(error);
}

// NTFS journals its folder entries, and the renames above are written
// through: nothing is left to flush.
int flushFolder(const std::string&) { return 0; }

int makeFolder(const std::string& path) {
  const std::wstring wide = win32::widen(path);
  if (wide.empty()) return ENOENT;
  // The folder inherits the player's profile's rights: theirs alone.
  if (CreateDirectoryW(wide.c_str(), nullptr)) return 0;
  const DWORD error = GetLastError();
  // A drive ("C:") refuses creation but stands there already.
  if (attributes(path) != INVALID_FILE_ATTRIBUTES) return EEXIST;
  return errnoOf(error);
}

int followLinks(const std::string& path, std::string& target) {
  target = path;
  const DWORD attr = attributes(path);
  if (attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_REPARSE_POINT)) return 0;
  // A link: the system names the file it reaches.
  Handle file(CreateFileW(win32::widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return lastErrno();
  std::wstring final(32768, L'\0');
  const DWORD n = GetFinalPathNameByHandleW(file.get(), &final[0], static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
  if (n == 0 || n >= final.size()) return lastErrno();
  final.resize(n);
  if (final.rfind(L"\\\\?\\", 0) == 0) final = final.substr(4);
  target = win32::narrow(final);
  return 0;
}

bool isFolder(const std::string& path) {
  const DWORD attr = attributes(path);
  return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool isRegularFile(const std::string& path) {
  const DWORD attr = attributes(path);
  return attr != INVALID_FILE_ATTRIBUTES && !(attr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

int whatHolds(const std::string& path, NameHolder& holder) {
  holder = NameHolder::Nothing;
  const DWORD attr = attributes(path);
  if (attr == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? 0 : errnoOf(error);
  }
  holder = (attr & FILE_ATTRIBUTE_REPARSE_POINT) || (attr & FILE_ATTRIBUTE_DEVICE) ? NameHolder::Other
           : (attr & FILE_ATTRIBUTE_DIRECTORY)                                     ? NameHolder::Folder
                                                                                   : NameHolder::File;
  return 0;
}

FolderLock::FolderLock(const std::string& folder) {
  const std::wstring wide = win32::widen(folder);
  HANDLE handle = wide.empty() ? INVALID_HANDLE_VALUE
                               : CreateFileW(wide.c_str(), GENERIC_READ,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error_ = lastErrno();
    return;
  }
  // The first byte of the folder's handle stands for the whole folder.
  // Polled while another copy of the game holds it, for a bounded time, so
  // that a lock nobody lets go of never hangs the window.
  const ULONGLONG deadline = GetTickCount64() + kFolderLockWaitMilliseconds;
  for (;;) {
    OVERLAPPED at{};
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) break;
    const DWORD error = GetLastError();
    if (error != ERROR_LOCK_VIOLATION || GetTickCount64() >= deadline) {
      error_ = error == ERROR_LOCK_VIOLATION ? EWOULDBLOCK : errnoOf(error);
      CloseHandle(handle);
      return;
    }
    Sleep(5);
  }
  handle_ = reinterpret_cast<std::intptr_t>(handle);
}

FolderLock::~FolderLock() {
  // Closing the handle releases the lock.
  if (handle_ >= 0) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace platform
