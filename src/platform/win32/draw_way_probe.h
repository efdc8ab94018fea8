// What Windows tells of its GL before opengl32 loads a driver: the display
// adapters, and what the driver said on an earlier launch with the same
// ones.
//
// An adapter without a vendor's driver (Microsoft's Basic Display Adapter
// or Basic Render Driver: a virtual machine, a fresh install, a server)
// has no GL but Windows' own "GDI Generic", so the CPU draws at once. Any
// other adapter may still give GDI Generic (a driver without OpenGL, a
// remote session); the first launch asks the driver and keeps its answer
// in %LOCALAPPDATA%\Morvandel\drawing with the adapters it was given for.
// A launch with the same adapters takes it without loading the driver; a
// new adapter or driver name asks again.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

namespace platform::win32 {

// The adapters attached to the desktop, each "name|device id", joined with
// ','; what the driver's choice of GL depends on here.
std::string displayAdapters();
// Cpu where every adapter in `adapters` (as displayAdapters gives them) is
// one of Microsoft's driverless ones; else the way kept for them in `file`;
// none where the driver must be asked.
std::optional<DrawWay> knownDrawWay(const std::string& adapters, const std::string& file);
// Keeps the driver's answer for `adapters` (a failure only asks again).
void rememberDrawWay(const std::string& adapters, const std::string& file, DrawWay way);
// The file of the kept answer; empty when the system has no local
// application data folder.
std::string rememberedDrawingFile();

}  // namespace platform::win32
