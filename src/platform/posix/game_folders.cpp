/*
 * Works out where the game's data lies and where its saves go. Both start as the program's folder
 * and are then decided separately: data by which folders exist on disk, saves by XDG_DATA_HOME or
 * the home.
 */
#include "platform/game_folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/posix/player_home.h"
#include "platform/platform.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

bool isFolder(const fs::path& path) {
  std::error_code ec;
  // The error_code overload does not throw: a path that cannot be looked at counts as no folder.
  return fs::is_directory(path, ec);
}

}  // namespace

GameFolders findGameFolders(const std::string& programFolder, const char* xdgDataHome, const char* home) {
  GameFolders folders;
  folders.data = programFolder;
  folders.save = programFolder;
  const fs::path beside(programFolder);
  // Either folder beside the program is enough to keep the data there; the installed place is
  // tried when both are missing.
  if (!isFolder(beside / "img") && !isFolder(beside / "snd")) {
    // The data folder relative to the program's, from the install rules: the
    // one place that lays the tree out.
    const fs::path installedData = (beside / MORVANDEL_DATA_FROM_PROGRAM).lexically_normal();
    if (isFolder(installedData)) {
      folders.data = withoutTrailingSlashes(installedData.string());
      folders.installed = true;
    }
  }
  if (usableFolderValue(xdgDataHome)) {
    folders.save = withoutTrailingSlashes(xdgDataHome) + "/morvandel";
    folders.playerSaves = true;
  } else if (usableFolderValue(home)) {
    folders.save = withoutTrailingSlashes(home) + "/.local/share/morvandel";
    folders.playerSaves = true;
  }
  return folders;
}

GameFolders gameFolders() {
  const std::string home = playerHome();
  return findGameFolders(programFolder(), std::getenv("XDG_DATA_HOME"), home.c_str());
}

}  // namespace platform
