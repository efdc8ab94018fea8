/*
 * Lists the bare names of a folder's regular files, in readdir's unsorted order; a folder that
 * cannot be opened gives an empty list.
 */
#include "platform/folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>

namespace platform {

std::vector<std::string> regularFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    struct stat info {};
    // lstat does not follow links, so a symbolic link to a file is left out.
    if (lstat((folder + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.push_back(name);
  }
  closedir(dir);
  return names;
}

}  // namespace platform
