/*
 * Decides where the program reads its data and where it saves. findGameFolders() starts with the
 * program's own folder for both and moves them only when no data lies beside the program and the
 * installed data folder exists. gameFolders() feeds it the environment, with the password entry
 * standing in for an unusable HOME.
 */
#include "platform/game_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/platform.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

bool isFolder(const fs::path& path) {
  // With the error code, a path that cannot be examined counts as no folder instead of throwing.
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// Unset, empty and relative values all fail, so saves never depend on the working directory
// through them.
bool usable(const char* value) { return value != nullptr && value[0] == '/'; }

// "/a/b//" -> "/a/b"; "/" stays.
std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string passwordHome() {
  std::array<char, 4096> buffer{};
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return std::string();
  // Copied, because pw_dir points into the local buffer.
  return found->pw_dir ? std::string(found->pw_dir) : std::string();
}

}  // namespace

GameFolders findGameFolders(const std::string& programFolder, const char* xdgDataHome, const char* home) {
  GameFolders folders;
  folders.data = programFolder;
  folders.save = programFolder;
  const fs::path beside(programFolder);
  if (isFolder(beside / "img") || isFolder(beside / "snd")) return folders;

  // The data folder relative to the program's, from the install rules: the
  // one place that lays the tree out.
  const fs::path installedData = (beside / MORVANDEL_DATA_FROM_PROGRAM).lexically_normal();
  if (!isFolder(installedData)) return folders;
  folders.data = withoutTrailingSlashes(installedData.string());
  folders.installed = true;
  if (usable(xdgDataHome)) {
    folders.save = withoutTrailingSlashes(xdgDataHome) + "/morvandel";
  } else if (usable(home)) {
    folders.save = withoutTrailingSlashes(home) + "/.local/share/morvandel";
  }
  return folders;
}

GameFolders gameFolders() {
  const char* home = std::getenv("HOME");
  std::string fromPasswd;
  if (!usable(home)) {
    fromPasswd = passwordHome();
    // Borrows the characters of fromPasswd, which must therefore outlive the call below; an empty
    // one fails usable() there.
    home = fromPasswd.c_str();
  }
  return findGameFolders(programFolder(), std::getenv("XDG_DATA_HOME"), home);
}

}  // namespace platform
