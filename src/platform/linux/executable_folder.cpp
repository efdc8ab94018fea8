/*
 * Finds the running program's folder by cutting the last component off the target of
 * /proc/self/exe, or gives "." on failure.
 */
#include "platform/common/executable_folder.h"

#include <unistd.h>

#include <array>

namespace platform {

std::string executableFolder() {
  std::array<char, 4096> path{};
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return ".";
  // readlink adds no terminating zero, so n sets the length.
  std::string full(path.data(), static_cast<std::size_t>(n));
  const std::size_t slash = full.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // For "/game", substr(0, 0) would give an empty path.
  if (slash == 0) return "/";
  return full.substr(0, slash);
}

}  // namespace platform
