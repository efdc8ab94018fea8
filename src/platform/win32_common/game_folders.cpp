// Windows keeps a player's saves and settings in %APPDATA%\Morvandel, and the
// data always beside the program (the zip's folder, the installed folder).
#include "platform/game_folders.h"

#include <windows.h>
#include <shlobj.h>

#include "platform/config_folder.h"
#include "platform/platform.h"
#include "platform/win32_common/wide.h"

namespace platform {

namespace {

// The roaming application data folder; empty when the system has none.
std::string appData() {
  PWSTR path = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path) == S_OK && path) folder = win32::narrow(path);
  CoTaskMemFree(path);
  return folder;
}

// The game joins and splits its paths at '/', which every Win32 file call
// takes as a separator too.
std::string morvandelFolder(const std::string& appDataFolder) {
  if (appDataFolder.empty()) return std::string();
  std::string folder = appDataFolder;
  for (char& c : folder) {
    if (c == '\\') c = '/';
  }
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder + "/Morvandel";
}

}  // namespace

// On Windows the second value is %APPDATA%; the third is not used.
GameFolders findGameFolders(const std::string& programFolder, const char* appDataFolder, const char*) {
  GameFolders folders;
  folders.data = programFolder;
  folders.save = programFolder;
  const std::string save = morvandelFolder(appDataFolder ? appDataFolder : "");
  if (!save.empty()) {
    folders.save = save;
    folders.playerSaves = true;
  }
  return folders;
}

GameFolders gameFolders() {
  const std::string folder = appData();
  return findGameFolders(programFolder(), folder.c_str(), nullptr);
}

std::string findConfigFolder(const char* appDataFolder, const char*) {
  return morvandelFolder(appDataFolder ? appDataFolder : "");
}

std::string configFolder() {
  const std::string folder = appData();
  return findConfigFolder(folder.c_str(), nullptr);
}

}  // namespace platform
