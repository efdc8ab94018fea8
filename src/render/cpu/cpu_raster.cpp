#include "render/cpu/cpu_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Vertices are snapped to 256ths of a pixel, as GL rasterisers keep them.
constexpr int kSubpixels = 256;

// Where a pixel's samples lie, in 256ths of a pixel from its lower-left
// corner (x, then y upwards): the centre alone, or the standard pattern of
// four, which Mesa's multisampled buffers use.
constexpr int kOneSample[1][2] = {{128, 128}};
constexpr int kFourSamples[4][2] = {{96, 224}, {224, 160}, {32, 96}, {160, 32}};

std::int64_t floorDiv(std::int64_t n, std::int64_t d) {  // d > 0
  return n >= 0 ? n / d : -((-n + d - 1) / d);
}
std::int64_t ceilDiv(std::int64_t n, std::int64_t d) { return -floorDiv(-n, d); }

// One edge of a counter-clockwise triangle: A X + B Y + C >= least inside
// (X, Y in 256ths of a pixel). `least` is 0 on a top or left edge, which
// keeps the points on it, else 1.
struct Edge {
  std::int64_t a = 0, b = 0, c = 0;
  std::int64_t least = 0;
};

Edge edgeFrom(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by) {
  const std::int64_t dx = bx - ax, dy = by - ay;
  Edge e;
  e.a = -dy;
  e.b = dx;
  e.c = dy * ax - dx * ay;
  const bool topOrLeft = dy < 0 || (dy == 0 && dx < 0);
  e.least = topOrLeft ? 0 : 1;
  return e;
}

// An attribute across the triangle, as Mesa's llvmpipe sets it up and
// evaluates it (its rounding decides which texel a pixel centre lying on a
// texel's edge takes): in window coordinates with rows from the top, the
// value at the origin and the steps along x and y; at a pixel, the steps
// times the pixel's place added to it with fused multiply-adds.
// a * b + c rounded once, for floats: their product is exact in a double,
// and the sum's one rounding there almost never moves the float's. Inline,
// where std::fma is a call on processors the build may not assume FMA of.
inline float fused(float a, float b, float c) {
  return static_cast<float>(static_cast<double>(a) * static_cast<double>(b) + static_cast<double>(c));
}

struct Plane {
  float origin = 0, dx = 0, dy = 0;
  float at(float x, float y) const { return fused(dy, y, fused(dx, x, origin)); }
};

// The triangle's shared terms of every plane, from its vertices in
// llvmpipe's order (x, y with rows from the top).
struct PlaneSetup {
  float x0 = 0, y0 = 0;        // the first vertex, less the centre offset
  float dx01 = 0, dy01 = 0, dx20 = 0, dy20 = 0;  // edge vectors over the area
  Plane of(float a0, float a1, float a2) const {
    const float da01 = a0 - a1, da20 = a2 - a0;
    Plane p;
    p.dx = da01 * dy20 - da20 * dy01;
    p.dy = da20 * dx01 - da01 * dx20;
    p.origin = a0 - (p.dx * x0 + p.dy * y0);
    return p;
  }
};

// Bytes as the floats 0..1 they stand for (b / 255, correctly rounded).
struct UnitTable {
  float of[256];
  UnitTable() {
    for (int b = 0; b < 256; ++b) of[b] = static_cast<float>(b) / 255.0f;
  }
  float operator[](std::uint32_t b) const { return of[b]; }
};
const UnitTable kUnit;

inline std::uint32_t toByte(float value) {
  const float clamped = std::min(1.0f, std::max(0.0f, value));
  return static_cast<std::uint32_t>(clamped * 255.0f + 0.5f);
}

// A colour of floats as 0xAARRGGBB bytes.
inline std::uint32_t pack(const float rgba[4]) {
  return toByte(rgba[3]) << 24 | toByte(rgba[0]) << 16 | toByte(rgba[1]) << 8 | toByte(rgba[2]);
}


// Each byte of `pixel` times `factor` / 255, rounded, two bytes at a time.
inline std::uint32_t scaled(std::uint32_t pixel, std::uint32_t factor) {
  std::uint32_t even = (pixel & 0x00FF00FFu) * factor + 0x00800080u;
  std::uint32_t odd = ((pixel >> 8) & 0x00FF00FFu) * factor + 0x00800080u;
  even = ((even + ((even >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  odd = ((odd + ((odd >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  return even | (odd << 8);
}

// a + b for each byte, stopping at 255.
inline std::uint32_t addSaturated(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t even = (a & 0x00FF00FFu) + (b & 0x00FF00FFu);
  const std::uint32_t odd = ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu);
  // A carry into bit 8 of a lane fills the lane.
  const std::uint32_t evenSum = (even | (((even >> 8) & 0x00010001u) * 0xFFu)) & 0x00FF00FFu;
  const std::uint32_t oddSum = (odd | (((odd >> 8) & 0x00010001u) * 0xFFu)) & 0x00FF00FFu;
  return evenSum | (oddSum << 8);
}

// The source, a byte a channel, blended over the destination with 8-bit
// products rounded (source times its alpha, destination times the rest).
inline std::uint32_t blendInto(std::uint32_t destination, std::uint32_t source, std::uint32_t sourceScaled, Blend blend) {
  if (blend == Blend::Replace) return source;
  const std::uint32_t alpha = source >> 24;
  const std::uint32_t kept = blend == Blend::Over ? scaled(destination, 255 - alpha) : destination;
  return addSaturated(sourceScaled, kept);
}

// `count` pixels from `pixels` on, each with the same source: the mode is
// chosen once, so that each loop is a plain one over the pixels.
void blendSpan(std::uint32_t* pixels, int count, std::uint32_t source, std::uint32_t sourceScaled, Blend blend) {
  switch (blend) {
    case Blend::Replace:
      std::fill(pixels, pixels + count, source);
      break;
    case Blend::Over: {
      const std::uint32_t rest = 255 - (source >> 24);
      for (int i = 0; i < count; ++i) pixels[i] = addSaturated(sourceScaled, scaled(pixels[i], rest));
      break;
    }
    case Blend::Add:
      for (int i = 0; i < count; ++i) pixels[i] = addSaturated(sourceScaled, pixels[i]);
      break;
  }
}

}  // namespace

SampleBuffer::SampleBuffer(int width, int height, int samples)
    : width_(width),
      height_(height),
      samples_(samples == 4 ? 4 : 1),
      colours_(static_cast<std::size_t>(width) * height * samples_, 0xFF000000u) {}

void SampleBuffer::clear(std::uint32_t colour, const PixelRect& rect) {
  const int x0 = std::max(0, rect.x0), x1 = std::min(width_, rect.x1);
  const int y0 = std::max(0, rect.y0), y1 = std::min(height_, rect.y1);
  for (int y = y0; y < y1; ++y) {
    std::uint32_t* row = &colours_[(static_cast<std::size_t>(height_ - 1 - y) * width_ + x0) * samples_];
    std::fill(row, row + static_cast<std::size_t>(x1 - x0) * samples_, colour);
  }
  resolved_ = false;
}

void SampleBuffer::fillTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                                const FillState& state) {
  const auto snap = [](float v) { return static_cast<std::int64_t>(std::lrint(static_cast<double>(v) * kSubpixels)); };
  std::int64_t x[3] = {snap(a.x), snap(b.x), snap(c.x)};
  // The edges in GL's window coordinates, rows from the bottom.
  // Snapped in rows from the top, as the vertices come.
  const std::int64_t top = std::int64_t{height_} * kSubpixels;
  std::int64_t y[3] = {top - snap(a.y), top - snap(b.y), top - snap(c.y)};
  const std::int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
  if (area == 0) return;
  // Counter-clockwise, so that the inside is to the left of every edge.
  if (area < 0) {
    std::swap(x[1], x[2]);
    std::swap(y[1], y[2]);
  }
  const Edge edges[3] = {edgeFrom(x[0], y[0], x[1], y[1]), edgeFrom(x[1], y[1], x[2], y[2]),
                         edgeFrom(x[2], y[2], x[0], y[0])};

  const PixelRect& clip = state.clip;
  const std::int64_t lowY = std::min({y[0], y[1], y[2]}), highY = std::max({y[0], y[1], y[2]});
  const int rowFirst = static_cast<int>(std::max<std::int64_t>(clip.y0, floorDiv(lowY, kSubpixels)));
  const int rowLast = static_cast<int>(std::min<std::int64_t>(clip.y1 - 1, floorDiv(highY, kSubpixels)));
  if (rowFirst > rowLast || clip.x0 >= clip.x1) return;

  // The attributes, in rows from the top. A multisampled buffer puts the
  // pixel's centre into each pixel's place, a plain one into the origin.
  const RasterVertex* ordered[3] = {&a, &b, &c};
  {
    const float ax = a.x, ay = a.y, bx = b.x, by = b.y, cx = c.x, cy = c.y;
    const float det = (ax - cx) * (by - cy) - (ay - cy) * (bx - cx);
    if (det > 0) std::swap(ordered[0], ordered[1]);
  }
  const RasterVertex& p0 = *ordered[0];
  const RasterVertex& p1 = *ordered[1];
  const RasterVertex& p2 = *ordered[2];
  const float centreOffset = samples_ > 1 ? 0.0f : 0.5f;
  const float placeOffset = samples_ > 1 ? 0.5f : 0.0f;
  PlaneSetup setup;
  {
    const float y0 = p0.y, y1 = p1.y, y2 = p2.y;
    const float dx01 = p0.x - p1.x, dy01 = y0 - y1, dx20 = p2.x - p0.x, dy20 = y2 - y0;
    const float e = dx01 * dy20, f = dy01 * dx20;
    const float overArea = 1.0f / (e - f);
    setup.x0 = p0.x - centreOffset;
    setup.y0 = y0 - centreOffset;
    setup.dx01 = dx01 * overArea;
    setup.dy01 = dy01 * overArea;
    setup.dx20 = dx20 * overArea;
    setup.dy20 = dy20 * overArea;
  }
  Plane colour[4];
  for (int i = 0; i < 4; ++i) colour[i] = setup.of(p0.colour[i], p1.colour[i], p2.colour[i]);
  const Plane u = setup.of(p0.u, p1.u, p2.u), v = setup.of(p0.v, p1.v, p2.v);
  bool nearest = false;
  if (state.texture && state.texture->nearestWhenMinified) {
    // Minified where a pixel step crosses more than one texel (GL's lambda > 0).
    const float w = static_cast<float>(state.texture->width), h = static_cast<float>(state.texture->height);
    const float acrossX = std::hypot(u.dx * w, v.dx * h), acrossY = std::hypot(u.dy * w, v.dy * h);
    nearest = std::max(acrossX, acrossY) > 1.0f;
  }

  // Without a texture or colours of its own a pixel's source is the
  // triangle's: shaded once. Colours that change only from row to row
  // (the backdrop's gradient) are shaded once a row.
  const bool acrossRow = !state.texture && state.colourVaries && colour[0].dx == 0 && colour[1].dx == 0 &&
                         colour[2].dx == 0 && colour[3].dx == 0;
  const bool constant = !state.texture && (!state.colourVaries || acrossRow);
  std::uint32_t constantSource = 0, constantScaled = 0;
  if (constant && !acrossRow) {
    if (state.alphaTest && !(a.colour[3] > state.alphaReference)) return;
    constantSource = pack(a.colour);
    constantScaled = scaled(constantSource, constantSource >> 24);
  }
  const int (*positions)[2] = samples_ == 4 ? kFourSamples : kOneSample;
  for (int py = rowFirst; py <= rowLast; ++py) {
    int first[4], last[4];
    int unionFirst = clip.x1, unionLast = clip.x0 - 1;
    for (int s = 0; s < samples_; ++s) {
      const std::int64_t sampleY = std::int64_t{py} * kSubpixels + positions[s][1];
      std::int64_t lo = clip.x0, hi = clip.x1 - 1;
      for (const Edge& e : edges) {
        const std::int64_t k = e.b * sampleY + e.c;
        const std::int64_t need = e.least - k - e.a * positions[s][0];  // A * 256 * px >= need
        if (e.a > 0) {
          lo = std::max(lo, ceilDiv(need, e.a * kSubpixels));
        } else if (e.a < 0) {
          hi = std::min(hi, floorDiv(-need, -e.a * kSubpixels));
        } else if (k < e.least) {
          hi = lo - 1;
        }
      }
      first[s] = static_cast<int>(lo);
      last[s] = static_cast<int>(std::max(lo - 1, hi));
      if (first[s] <= last[s]) {
        unionFirst = std::min(unionFirst, first[s]);
        unionLast = std::max(unionLast, last[s]);
      }
    }
    const float placeY = static_cast<float>(height_ - 1 - py) + placeOffset;
    if (acrossRow) {
      // Colours that change only down the triangle: one source a row.
      float rgba[4];
      for (int i = 0; i < 4; ++i) rgba[i] = colour[i].at(0, placeY);
      if (state.alphaTest && !(rgba[3] > state.alphaReference)) continue;
      constantSource = pack(rgba);
      constantScaled = scaled(constantSource, constantSource >> 24);
    }
    std::uint32_t* row = &colours_[static_cast<std::size_t>(height_ - 1 - py) * width_ * samples_];
    if (constant && samples_ == 1) {
      if (unionFirst <= unionLast) {
        blendSpan(row + unionFirst, unionLast - unionFirst + 1, constantSource, constantScaled, state.blend);
      }
      continue;
    }
    for (int px = unionFirst; px <= unionLast; ++px) {
      unsigned mask = 0;
      for (int s = 0; s < samples_; ++s) {
        if (px >= first[s] && px <= last[s]) mask |= 1u << s;
      }
      if (mask == 0) continue;
      std::uint32_t source = constantSource, sourceScaled = constantScaled;
      if (!constant) {
        const float placeX = static_cast<float>(px) + placeOffset;
        std::uint32_t texel = 0;
        if (state.texture) {
          texel = sampleTexture(*state.texture, u.at(placeX, placeY), v.at(placeX, placeY), nearest);
          // A clear texel fails the test whatever the colour.
          if (texel >> 24 == 0 && state.alphaTest && !(state.alphaReference < 0)) continue;
        }
        float rgba[4];
        for (int i = 0; i < 4; ++i) rgba[i] = state.colourVaries ? colour[i].at(placeX, placeY) : a.colour[i];
        if (state.texture) {
          rgba[0] *= kUnit[(texel >> 16) & 0xFFu];
          rgba[1] *= kUnit[(texel >> 8) & 0xFFu];
          rgba[2] *= kUnit[texel & 0xFFu];
          rgba[3] *= kUnit[texel >> 24];
        }
        if (state.alphaTest && !(rgba[3] > state.alphaReference)) continue;
        source = pack(rgba);
        sourceScaled = scaled(source, source >> 24);
      }
      std::uint32_t* pixel = row + static_cast<std::size_t>(px) * samples_;
      for (int s = 0; s < samples_; ++s) {
        if (mask & (1u << s)) pixel[s] = blendInto(pixel[s], source, sourceScaled, state.blend);
      }
    }
  }
  resolved_ = false;
}

const std::uint32_t* SampleBuffer::picture() {
  if (samples_ == 1) return colours_.data();
  if (!resolved_) {
    picture_.resize(static_cast<std::size_t>(width_) * height_);
    for (std::size_t i = 0; i < picture_.size(); ++i) {
      const std::uint32_t* s = &colours_[i * 4];
      std::uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        unsigned sum = 2;
        for (int k = 0; k < 4; ++k) sum += (s[k] >> shift) & 0xFFu;
        out |= (sum >> 2) << shift;
      }
      picture_[i] = out;
    }
    resolved_ = true;
  }
  return picture_.data();
}
