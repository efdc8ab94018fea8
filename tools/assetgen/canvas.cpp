/*
 * Stores the picture as straight-alpha doubles and turns it into bytes only at the end. Painting
 * goes through blendOver, which mixes a colour in by coverage, while paste and enlarged go through
 * set, which replaces the pixel, alpha included. Both drop coordinates outside the canvas, so
 * shapes and pasted pictures may overhang its edges; at() has no such check.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

Rgba rgb(double r, double g, double b, double a) { return Rgba{r, g, b, a}; }

Rgba mix(const Rgba& a, const Rgba& b, double t) {
  return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba scaled(const Rgba& c, double factor) { return Rgba{c.r * factor, c.g * factor, c.b * factor, c.a}; }

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height) {}

void Canvas::blendOver(int x, int y, const Rgba& colour, double coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Rgba& d = pixels_[index(x, y)];
  // Straight alpha needs the division by the resulting alpha. A half-covered opaque colour over an
  // empty pixel gives sa = oa = 0.5, so its channels keep full strength and only alpha halves; the
  // early return keeps oa = 0 out of the divisor.
  const double sa = std::clamp(colour.a * coverage, 0.0, 1.0);
  const double oa = sa + d.a * (1.0 - sa);
  if (oa <= 0.0) {
    d = Rgba{};
    return;
  }
  auto channel = [&](double s, double dst) { return (s * sa + dst * d.a * (1.0 - sa)) / oa; };
  d = Rgba{channel(colour.r, d.r), channel(colour.g, d.g), channel(colour.b, d.b), oa};
}

void Canvas::set(int x, int y, const Rgba& colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[index(x, y)] = colour;
}

void Canvas::paste(const Canvas& other, int x, int y) {
  for (int sy = 0; sy < other.height_; ++sy) {
    for (int sx = 0; sx < other.width_; ++sx) set(x + sx, y + sy, other.at(sx, sy));
  }
}

Canvas Canvas::enlarged(int factor) const {
  Canvas out(width_ * factor, height_ * factor);
  for (int y = 0; y < out.height_; ++y) {
    for (int x = 0; x < out.width_; ++x) out.set(x, y, at(x / factor, y / factor));
  }
  return out;
}

std::vector<std::uint8_t> Canvas::rgba8(const Rgba& background) const {
  auto byte = [](double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
  };
  std::vector<Rgba> colour = pixels_;
  std::vector<char> known(pixels_.size());
  // Visibility is judged after rounding, so an alpha that becomes byte 0 counts as transparent and
  // its own colour is not spread.
  for (std::size_t i = 0; i < pixels_.size(); ++i) known[i] = byte(pixels_[i].a) != 0;
  constexpr int kBleedPasses = 3;
  for (int pass = 0; pass < kBleedPasses; ++pass) {
    // Neighbours are tested in `known` while new pixels are marked in `next`, so colour moves
    // exactly one pixel per pass, whatever the scan order; three passes reach three pixels out.
    std::vector<char> next = known;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        if (known[index(x, y)]) continue;
        Rgba sum;
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_ || !known[index(nx, ny)]) continue;
            const Rgba& c = colour[index(nx, ny)];
            sum.r += c.r;
            sum.g += c.g;
            sum.b += c.b;
            ++n;
          }
        }
        if (n == 0) continue;
        colour[index(x, y)] = Rgba{sum.r / n, sum.g / n, sum.b / n, 0.0};
        next[index(x, y)] = 1;
      }
    }
    known.swap(next);
  }
  std::vector<std::uint8_t> out;
  out.reserve(pixels_.size() * 4);
  for (std::size_t i = 0; i < pixels_.size(); ++i) {
    const Rgba& c = known[i] ? colour[i] : background;
    // Alpha comes from the untouched pixels, so a pixel that was given a borrowed colour stays
    // invisible.
    const std::uint8_t a = byte(pixels_[i].a);
    out.push_back(byte(c.r));
    out.push_back(byte(c.g));
    out.push_back(byte(c.b));
    out.push_back(a);
  }
  return out;
}

}  // namespace assetgen
