/*
 * Lists the names, without their folder, of the plain files directly inside a folder, in whatever
 * order the system finds them.
 */
#include "platform/folder_listing.h"

#include <windows.h>

#include "platform/win32_common/wide.h"

namespace platform {

std::vector<std::string> regularFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(win32::widen(folder + "/*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    // This also drops "." and "..", which are directories, and symbolic links.
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0) {
      names.push_back(win32::narrow(found.cFileName));
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

}  // namespace platform
