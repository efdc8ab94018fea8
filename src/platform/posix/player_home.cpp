/*
 * Finds the player's home and holds the path check and trimming that the folder lookups share.
 */
#include "platform/posix/player_home.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

namespace platform {

bool usableFolderValue(const char* value) { return value != nullptr && value[0] == '/'; }

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

namespace {

std::string passwordHome() {
  std::array<char, 4096> buffer{};
  struct passwd entry {};
  struct passwd* found = nullptr;
  // A user without an entry gives 0 with a null result, so both are tested. The entry's strings
  // lie in the local buffer, hence the copy on return.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return std::string();
  return found->pw_dir ? std::string(found->pw_dir) : std::string();
}

}  // namespace

std::string playerHome() {
  const char* home = std::getenv("HOME");
  if (usableFolderValue(home)) return home;
  return passwordHome();
}

}  // namespace platform
