// The browser's contexts have shaders alone; a page without WebGL draws on
// the CPU, into the picture its 2D canvas shows.
#include "platform/platform.h"
#include "render/draw_stream_cpu.h"
#include "render/draw_stream_es2.h"
#include "shared/view.h"

std::unique_ptr<DrawStream> makeDrawStream() {
  if (!platform::shaderOnlyContext()) {
    return std::make_unique<CpuDrawStream>(clientWidth, clientHeight, platform::windowSamples() >= 4 ? 4 : 1);
  }
  return std::make_unique<Es2DrawStream>();
}
