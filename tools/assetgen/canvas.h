// A small RGBA painting surface for the generated pictures: shapes are
// filled with anti-aliased edges by counting sub-pixel samples.
#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;  // 0..1, straight (not premultiplied) alpha
};

Rgba rgb(double r, double g, double b, double a = 1.0);
Rgba mix(const Rgba& a, const Rgba& b, double t);  // t = 0 gives a
Rgba scaled(const Rgba& c, double factor);         // colour channels only

class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // Paints `paint(x, y)` over every pixel of the box [x0, x1) x [y0, y1),
  // weighted by the share of the pixel that `inside(x, y)` covers.
  template <class Inside, class Paint>
  void fill(double x0, double y0, double x1, double y1, Inside inside, Paint paint) {
    constexpr int kSub = 8;
    const int px0 = clampX(static_cast<int>(x0) - 1), px1 = clampX(static_cast<int>(x1) + 1);
    const int py0 = clampY(static_cast<int>(y0) - 1), py1 = clampY(static_cast<int>(y1) + 1);
    for (int py = py0; py < py1; ++py) {
      for (int px = px0; px < px1; ++px) {
        int hits = 0;
        for (int sy = 0; sy < kSub; ++sy) {
          for (int sx = 0; sx < kSub; ++sx) {
            if (inside(px + (sx + 0.5) / kSub, py + (sy + 0.5) / kSub)) ++hits;
          }
        }
        if (hits > 0) blendOver(px, py, paint(px + 0.5, py + 0.5), hits / double(kSub * kSub));
      }
    }
  }

  // Same, one colour.
  template <class Inside>
  void fill(double x0, double y0, double x1, double y1, Inside inside, const Rgba& colour) {
    fill(x0, y0, x1, y1, inside, [&colour](double, double) { return colour; });
  }

  void blendOver(int x, int y, const Rgba& colour, double coverage);
  void set(int x, int y, const Rgba& colour);
  const Rgba& at(int x, int y) const { return pixels_[index(x, y)]; }

  // Copies another canvas in at (x, y), replacing what is there.
  void paste(const Canvas& other, int x, int y);
  // A copy enlarged by an integer factor, each pixel a block.
  Canvas enlarged(int factor) const;

  // 8-bit R G B A, top row first. Transparent pixels take the colour of
  // their visible neighbours (and `background` beyond them), so linear
  // texture filtering does not pull dark fringes into the edges.
  std::vector<std::uint8_t> rgba8(const Rgba& background = Rgba{}) const;

 private:
  int clampX(int x) const { return x < 0 ? 0 : (x > width_ ? width_ : x); }
  int clampY(int y) const { return y < 0 ? 0 : (y > height_ ? height_ : y); }
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }

  int width_;
  int height_;
  std::vector<Rgba> pixels_;
};

}  // namespace assetgen
