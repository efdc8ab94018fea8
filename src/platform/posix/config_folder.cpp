/*
 * Builds the settings folder's path from XDG_CONFIG_HOME, else from the home, and returns an empty
 * string when neither value is absolute; the folder itself is not created.
 */
#include "platform/config_folder.h"

#include <cstdlib>

#include "platform/posix/player_home.h"

namespace platform {

std::string findConfigFolder(const char* xdgConfigHome, const char* home) {
  if (usableFolderValue(xdgConfigHome)) return withoutTrailingSlashes(xdgConfigHome) + "/morvandel";
  if (usableFolderValue(home)) return withoutTrailingSlashes(home) + "/.config/morvandel";
  return std::string();
}

std::string configFolder() {
  const std::string home = playerHome();
  return findConfigFolder(std::getenv("XDG_CONFIG_HOME"), home.c_str());
}

}  // namespace platform
