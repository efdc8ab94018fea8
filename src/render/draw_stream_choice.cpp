#include "platform/platform.h"
#include "render/draw_stream_cpu.h"
#include "render/draw_stream_es2.h"
#include "render/draw_stream_fixed.h"
#include "shared/view.h"

std::unique_ptr<DrawStream> makeDrawStream() {
  switch (platform::drawWay()) {
    case platform::DrawWay::Cpu:
      // As many samples as the window GL would have drawn it with, so that
      // the pictures are the same.
      return std::make_unique<CpuDrawStream>(clientWidth, clientHeight, platform::windowSamples() >= 4 ? 4 : 1);
    case platform::DrawWay::Es2:
      return std::make_unique<Es2DrawStream>();
    case platform::DrawWay::Gl:
      break;
  }
  return std::make_unique<FixedDrawStream>();
}
