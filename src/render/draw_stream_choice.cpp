#include "platform/platform.h"
#include "shared/view.h"

// Each edition links the streams its GL can run (CMakeLists.txt): the
// browser's contexts have shaders alone; Windows' opengl32 exports GL 1.1
// alone, so the fixed-function stream draws every frame there.
#if defined(__EMSCRIPTEN__)
#include "render/gles2/draw_stream_es2.h"

std::unique_ptr<DrawStream> makeDrawStream() { return std::make_unique<Es2DrawStream>(); }
#elif defined(_WIN32)
#include "render/gl1/draw_stream_fixed.h"

std::unique_ptr<DrawStream> makeDrawStream() { return std::make_unique<FixedDrawStream>(); }
#else
#include "render/cpu/draw_stream_cpu.h"
#include "render/gl1/draw_stream_fixed.h"
#include "render/gles2/draw_stream_es2.h"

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
#endif
