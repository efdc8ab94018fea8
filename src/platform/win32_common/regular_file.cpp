#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "platform/platform.h"
#include "platform/win32_common/wide.h"

namespace platform {

std::FILE* openRegularFile(const std::string& path) {
  const std::wstring wide = win32::widen(path);
  errno = ENOENT;
  if (wide.empty()) return nullptr;
  // Others may read and replace the file meanwhile (a save's rename).
  HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // Why, as open() would say it, for the line that names the file (the
    // system's code is no errno). A folder refuses the open too: that one
    // is no regular file (errno 0), as on Linux.
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME;
    const bool refused = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
    errno = folder ? 0 : missing ? ENOENT : refused ? EACCES : EIO;
    return nullptr;
  }
  // A folder does not open without backup semantics; a pipe or a device is
  // not a disk file.
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
    CloseHandle(handle);
    errno = 0;  // no failure: not a file
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "rb");
  if (!file) _close(fd);
  return file;
}

}  // namespace platform
