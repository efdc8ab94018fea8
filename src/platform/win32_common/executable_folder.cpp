#include "platform/common/executable_folder.h"

#include <windows.h>

#include <vector>

#include "platform/win32_common/wide.h"

namespace platform {

std::string executableFolder() {
  // Long paths exceed MAX_PATH: grow until the name fits.
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return ".";
    if (n < path.size()) {
      std::wstring full(path.data(), n);
      const std::size_t slash = full.find_last_of(L"\\/");
      if (slash == std::wstring::npos) return ".";
      // The game joins its paths with '/', which Win32 takes as well.
      std::string folder = win32::narrow(full.substr(0, slash));
      for (char& c : folder) {
        if (c == '\\') c = '/';
      }
      return folder;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace platform
