/*
 * Picks the shader backend for shader-only contexts and the fixed-function one otherwise.
 */
#include "platform/platform.h"
#include "render/draw_stream_es2.h"
#include "render/draw_stream_fixed.h"

std::unique_ptr<DrawStream> makeDrawStream() {
  if (platform::shaderOnlyContext()) return std::make_unique<Es2DrawStream>();
  return std::make_unique<FixedDrawStream>();
}
