// A way of drawing kept from an earlier launch, for the setup it was found
// on: a launch with the same setup takes it without loading the GL driver.
// The file holds two lines: the setup, then "cpu" or "gl".
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

namespace platform {

// The way kept in `file` for exactly `setup`; none for another setup, an
// empty or unreadable file, or an empty file name.
std::optional<DrawWay> rememberedDrawWay(const std::string& setup, const std::string& file);
// Keeps `way` (Cpu or Gl) for `setup` in `file`, making its folder; a
// failure only means the driver is asked again next time.
void keepDrawWay(const std::string& setup, const std::string& file, DrawWay way);

// The way a window takes once its GL driver has named its renderer
// (GL_RENDERER): the CPU where that is Windows' own GL 1.1 rasteriser
// ("GDI Generic"), which draws the game several times slower than the CPU
// backend; also for the other software rasterisers (llvmpipe, softpipe,
// swrast, SwiftShader) where `cpuOverSoftwareGl`; else GL.
DrawWay wayForRenderer(const std::string& renderer, bool cpuOverSoftwareGl);
// Whether the renderer draws on the CPU.
bool softwareRendererName(const std::string& renderer);

}  // namespace platform
