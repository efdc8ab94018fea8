// Where the system's GL library exports GL 1.1 alone (Windows' opengl32),
// the fixed-function stream draws every frame that GL draws; the CPU's own
// rasteriser the rest (platform::drawWay).
#include "platform/platform.h"
#include "render/draw_stream_cpu.h"
#include "render/draw_stream_fixed.h"
#include "shared/view.h"

std::unique_ptr<DrawStream> makeDrawStream() {
  if (platform::drawWay() == platform::DrawWay::Cpu) {
    // As many samples as the window GL would have drawn it with, so that
    // the pictures are the same.
    return std::make_unique<CpuDrawStream>(clientWidth, clientHeight, platform::windowSamples() >= 4 ? 4 : 1);
  }
  return std::make_unique<FixedDrawStream>();
}
