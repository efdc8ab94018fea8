// Rectangles and triangles of window pixels.
#pragma once

#include <algorithm>

// Pixels x0 <= x < x1, y0 <= y < y1; rows counted from the bottom, as GL
// counts them. Empty when x1 <= x0 or y1 <= y0.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  bool empty() const { return x1 <= x0 || y1 <= y0; }
  bool meets(const PixelRect& o) const {
    return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
  }
  PixelRect within(const PixelRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  bool operator==(const PixelRect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

// A triangle in window pixels (x to the right, y up), in either winding.
struct ScreenTriangle {
  double x[3];
  double y[3];
};
