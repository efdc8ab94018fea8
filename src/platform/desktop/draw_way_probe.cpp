/*
 * Decides between CPU and GL drawing from device nodes, environment variables and a two-line cache
 * file. The device list becomes part of a setup string, which is both written with an answer and
 * compared when that answer is read back. A lookup that yields nothing leaves the choice to the
 * caller, who can store the result for the next lookup.
 */
#include "platform/desktop/draw_way_probe.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/posix/player_home.h"

namespace platform::desktop {
namespace {

bool gpuNode(const std::string& folder, const std::string& name) {
  if (folder == "dri") return name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0;
  // A digit must follow the prefix: "nvidia0" passes, "nvidiactl" does not. The size test keeps
  // the index in range.
  return name.rfind("nvidia", 0) == 0 && name.size() > 6 && name[6] >= '0' && name[6] <= '9';
}

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::string gpuDevices(const std::string& deviceFolder) {
  std::vector<std::string> found;
  for (const std::string folder : {"", "dri"}) {
    std::error_code error;
    const std::filesystem::path path = folder.empty() ? deviceFolder : deviceFolder + "/" + folder;
    // A folder that is missing or unreadable sets the error and adds no names, so the other one
    // still counts.
    for (std::filesystem::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
      const std::string name = it->path().filename().string();
      if (gpuNode(folder.empty() ? "" : "dri", name)) found.push_back(folder.empty() ? name : folder + "/" + name);
    }
  }
  // Directory order is unspecified; unsorted, the same devices could give a different setup string
  // and miss the remembered answer.
  std::sort(found.begin(), found.end());
  std::string joined;
  for (const std::string& name : found) joined += (joined.empty() ? "" : ",") + name;
  return joined;
}

std::string drawingSetup() {
  std::string setup = "devices=" + gpuDevices();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "LIBGL_ALWAYS_SOFTWARE", "GALLIUM_DRIVER",
                           "MESA_LOADER_DRIVER_OVERRIDE", "__GLX_VENDOR_LIBRARY_NAME", "__EGL_VENDOR_LIBRARY_FILENAMES"}) {
    setup += std::string(" ") + name + "=" + environmentValue(name);
  }
  return setup;
}

std::optional<DrawWay> knownDrawWay(const std::string& devices, const std::string& setup, const std::string& file) {
  const std::string forced = environmentValue("LIBGL_ALWAYS_SOFTWARE");
  // Tested before the file, so a remembered "gl" cannot win here. Unset, empty and "0" all count
  // as not forced.
  if (devices.empty() || (!forced.empty() && forced != "0")) return DrawWay::Cpu;
  if (file.empty()) return std::nullopt;
  std::ifstream in(file);
  std::string kept, way;
  // A missing or one-line file fails a getline and counts as no answer.
  if (!std::getline(in, kept) || !std::getline(in, way) || kept != setup) return std::nullopt;
  if (way == "cpu") return DrawWay::Cpu;
  if (way == "gl") return DrawWay::Gl;
  return std::nullopt;
}

void rememberDrawWay(const std::string& setup, const std::string& file, DrawWay way) {
  if (file.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
  std::ofstream out(file, std::ios::trunc);
  out << setup << '\n' << (way == DrawWay::Cpu ? "cpu" : "gl") << '\n';
}

std::string rememberedDrawingFile() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (usableFolderValue(cache)) return withoutTrailingSlashes(cache) + "/morvandel/drawing";
  const std::string home = playerHome();
  // The empty path makes lookup and storing skip the file.
  if (home.empty()) return std::string();
  return withoutTrailingSlashes(home) + "/.cache/morvandel/drawing";
}

}  // namespace platform::desktop
