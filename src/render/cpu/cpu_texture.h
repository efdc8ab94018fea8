// A texture as the CPU's rasteriser samples it: GL's GL_REPEAT edges, its
// GL_LINEAR filter with weights in 256ths (as Mesa's llvmpipe filters 8-bit
// textures), GL_NEAREST where a texture so minified is asked for.
#pragma once

#include <cstdint>
#include <vector>

struct CpuTexture {
  int width = 0;   // texels
  int height = 0;  // texels
  std::vector<std::uint32_t> texels;  // 0xAARRGGBB words, rows top first (GL's first row)
  bool nearestWhenMinified = false;   // GL_NEAREST minification, else GL_LINEAR
};

// The texel colour at texture coordinates (u, v), 0..1 across the picture,
// as 0xAARRGGBB; `nearest` picks the texel under the point. A texture
// without a picture samples as opaque black, as GL's incomplete one does.
std::uint32_t sampleTexture(const CpuTexture& texture, float u, float v, bool nearest);
