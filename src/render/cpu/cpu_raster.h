// The CPU's colour buffer and the filling of triangles into it, as GL
// fills them: sample points inside the edges (vertices snapped to 256ths of
// a pixel, the top-left rule for points on an edge), colours and texture
// coordinates interpolated at the pixel's centre, then modulate, the alpha
// test and 8-bit blending per covered sample. With four samples a pixel the
// picture is their mean, as a multisampled buffer resolves.
#pragma once

#include <cstdint>
#include <vector>

#include "render/cpu/cpu_raster_tiles.h"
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
  // With one sample a pixel the fill waits for the picture, which draws
  // only the tiles whose draws changed (see TileDigests): the texture of
  // `state` must stay as it is until then (drawPending).
  void fillTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const FillState& state);
  // Draws what waits, as the picture would (before a texture changes).
  void drawPending();
  // The picture: width x height 0xAARRGGBB words, rows top first.
  const std::uint32_t* picture();

 private:
  // Pixels x0 <= x <= x1 of a row to be drawn.
  struct Interval {
    int x0 = 0, x1 = 0;
  };
  // A fill or a clear waiting for the picture.
  struct Command {
    bool isClear = false;
    RasterVertex v[3];
    FillState state;
    std::uint32_t colour = 0;  // a clear's
    PixelRect rect;            // a clear's, GL's rows
  };
  // The drawing itself, of the pixels in `open` (intervals by tile row).
  void drawTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const FillState& state,
                    const std::vector<std::vector<Interval>>& open);
  void clearRect(std::uint32_t colour, const PixelRect& rect, const std::vector<std::vector<Interval>>& open);
  // The waiting fill's part of the tiles' digests.
  void digestTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const FillState& state);

  int width_;
  int height_;
  int samples_;
  std::vector<std::uint32_t> colours_;  // samples_ words a pixel, rows top first
  std::vector<std::uint32_t> picture_;  // the resolved picture when samples_ > 1
  bool resolved_ = false;               // picture_ holds colours_ as they are
  bool deferred_;                       // one sample a pixel: drawn by tiles
  TileDigests tiles_;
  std::vector<Command> pending_;
  std::vector<std::vector<Interval>> allOpen_;    // every pixel of every row
  std::vector<std::vector<Interval>> dirtyOpen_;  // the tiles to draw this time
  std::vector<std::uint32_t> before_;             // the drawn tiles as they were
  std::vector<TileDigests::Span> rowSpans_;  // a one-colour triangle's, while digested
  // A column's source in the triangle being drawn (stamped with it), where
  // its colours change only across it.
  struct ColumnSource {
    std::uint32_t source = 0, scaled = 0;  // 0xAARRGGBB, and times its alpha
    std::uint32_t stamp = 0;
    bool passes = false;  // the alpha test
  };
  std::vector<ColumnSource> columnSources_;
  std::uint32_t columnStamp_ = 0;
};
