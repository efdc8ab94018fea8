// The CPU's colour buffer and the filling of triangles into it, as GL
// fills them: sample points inside the edges (vertices snapped to 256ths of
// a pixel, the top-left rule for points on an edge), colours and texture
// coordinates interpolated at the pixel's centre, then modulate, the alpha
// test and 8-bit blending per covered sample. With four samples a pixel the
// picture is their mean, as a multisampled buffer resolves.
#pragma once

#include <cstdint>
#include <vector>

#include "render/cpu/cpu_texture.h"

// A vertex in window pixels: x from the left, y in rows from the top (the
// buffer's own order, in which llvmpipe sets up a window's triangles).
struct RasterVertex {
  float x = 0, y = 0;  // pixels
  float colour[4] = {1, 1, 1, 1};  // r, g, b, a, 0..1
  float u = 0, v = 0;  // texture coordinates
};

// A rectangle of pixels in GL's window coordinates: x0 <= x < x1, y0 <= y < y1.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

enum class Blend {
  Replace,   // blending off
  Over,      // GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA
  Add,       // GL_SRC_ALPHA, GL_ONE
};

// All that a triangle's pixels depend on beside its vertices.
struct FillState {
  PixelRect clip;                     // the viewport, the scissor and the buffer, intersected
  const CpuTexture* texture = nullptr;  // modulates the colour; null untextured
  bool colourVaries = false;          // vertex colours differ (else the first vertex's holds)
  bool alphaTest = false;             // GL_GREATER against alphaReference
  float alphaReference = 0;
  Blend blend = Blend::Replace;
};

class SampleBuffer {
 public:
  // `samples` is 1 or 4 a pixel; the buffer starts opaque black.
  SampleBuffer(int width, int height, int samples);

  int width() const { return width_; }
  int height() const { return height_; }

  // Sets every sample of `rect` (clipped to the buffer) to `colour` (0xAARRGGBB).
  void clear(std::uint32_t colour, const PixelRect& rect);
  void fillTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const FillState& state);
  // The picture: width x height 0xAARRGGBB words, rows top first.
  const std::uint32_t* picture();

 private:

  int width_;
  int height_;
  int samples_;
  std::vector<std::uint32_t> colours_;  // samples_ words a pixel, rows top first
  std::vector<std::uint32_t> picture_;  // the resolved picture when samples_ > 1
  bool resolved_ = false;               // picture_ holds colours_ as they are
};
