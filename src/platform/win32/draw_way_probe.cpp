/*
 * Joins the desktop's adapters into one text, answers Cpu from that text alone when every entry is
 * driverless, and otherwise looks up a kept answer. Lookup and storing both pass the text through
 * setupLine, so they must be given the same text and file.
 */
#include "platform/win32/draw_way_probe.h"

#include <windows.h>
#include <shlobj.h>

#include "platform/common/remembered_draw_way.h"
#include "platform/win32_common/wide.h"

namespace platform::win32 {
namespace {

// The leading '|' matches a device id only at its start, right after the name.
bool driverless(const std::string& adapter) {
  for (const char* name : {"Microsoft Basic Display Adapter", "Microsoft Basic Render Driver", "|ROOT\\BasicDisplay",
                           "|ROOT\\BasicRender"}) {
    if (adapter.find(name) != std::string::npos) return true;
  }
  return false;
}

std::string setupLine(const std::string& adapters) { return "adapters=" + adapters; }

}  // namespace

std::string displayAdapters() {
  std::string joined;
  DISPLAY_DEVICEW device{};
  device.cb = sizeof(device);
  for (DWORD i = 0; EnumDisplayDevicesW(nullptr, i, &device, 0); ++i) {
    if (device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) {
      if (!joined.empty()) joined += ',';
      joined += narrow(device.DeviceString) + "|" + narrow(device.DeviceID);
    }
    // The call needs cb set each time, and clearing drops the previous adapter's strings.
    device = DISPLAY_DEVICEW{};
    device.cb = sizeof(device);
  }
  return joined;
}

std::optional<DrawWay> knownDrawWay(const std::string& adapters, const std::string& file) {
  // An empty list proves nothing, so it goes to the kept answer.
  bool allDriverless = !adapters.empty();
  // For "A|x,B|y" the entries start at 0 and 4; then at is 8, past size 7, and the loop ends.
  for (std::size_t at = 0; allDriverless && at <= adapters.size();) {
    const std::size_t comma = adapters.find(',', at);
    const std::size_t end = comma == std::string::npos ? adapters.size() : comma;
    allDriverless = driverless(adapters.substr(at, end - at));
    at = end + 1;
  }
  if (allDriverless) return DrawWay::Cpu;
  return rememberedDrawWay(setupLine(adapters), file);
}

void rememberDrawWay(const std::string& adapters, const std::string& file, DrawWay way) {
  keepDrawWay(setupLine(adapters), file, way);
}

std::string rememberedDrawingFile() {
  PWSTR path = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path) == S_OK && path) folder = narrow(path);
  CoTaskMemFree(path);
  // Without this the path would become "/Morvandel/drawing", at the drive's root.
  if (folder.empty()) return folder;
  for (char& c : folder) {
    if (c == '\\') c = '/';
  }
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder + "/Morvandel/drawing";
}

}  // namespace platform::win32
