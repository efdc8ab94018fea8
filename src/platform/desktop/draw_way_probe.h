// What the desktop knows of its GL before loading the driver: whether a GPU
// could be there at all, and what the driver said on an earlier launch.
//
// A GPU is reached through a device node (/dev/dri/card*, /dev/dri/renderD*,
// /dev/nvidia*): with none, or with LIBGL_ALWAYS_SOFTWARE set, Mesa can
// only rasterise on the CPU. With one, the window may still get a software
// rasteriser (Xvfb, a remote display, a GPU Mesa cannot drive); the first
// launch then asks the driver and keeps its answer in
// $XDG_CACHE_HOME/morvandel/drawing (else ~/.cache/morvandel/drawing),
// with the setup it was given for: the display, the device nodes and the
// environment that picks Mesa's driver. A launch with the same setup takes
// the answer without loading the driver; any change asks again.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

namespace platform::desktop {

// The device nodes of GPUs on this machine, by name, sorted, joined with ','.
std::string gpuDevices(const std::string& deviceFolder = "/dev");
// All that the driver's choice of rasteriser depends on here, as one line.
std::string drawingSetup();
// The way known without the driver: Cpu without any GPU device (`devices`
// as gpuDevices gives them) or with software GL forced; else the way
// remembered for this setup in `file`; none where the driver must be asked.
std::optional<DrawWay> knownDrawWay(const std::string& devices, const std::string& setup, const std::string& file);
// Keeps the driver's answer for `setup` (a failure only asks again next time).
void rememberDrawWay(const std::string& setup, const std::string& file, DrawWay way);
// The file of remembered answers; empty without a home.
std::string rememberedDrawingFile();

}  // namespace platform::desktop
