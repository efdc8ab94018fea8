// Inside tests for the shapes the pictures are made of, in pixel units.
#pragma once

#include <vector>

namespace assetgen {

struct Point {
  double x = 0, y = 0;
};

struct RoundedRect {
  double x0, y0, x1, y1, radius;
  bool operator()(double x, double y) const;
};

struct Circle {
  double cx, cy, radius;
  bool operator()(double x, double y) const;
};

struct Ring {
  double cx, cy, inner, outer;
  bool operator()(double x, double y) const;
};

// A line segment with round ends, `radius` wide on each side.
struct Capsule {
  Point a, b;
  double radius;
  bool operator()(double x, double y) const;
};

// Even-odd rule, so a polygon may have any winding.
struct Polygon {
  std::vector<Point> points;
  bool operator()(double x, double y) const;
};

// The classic heart curve, centred on (cx, cy), about 2 * size across.
struct Heart {
  double cx, cy, size;
  bool operator()(double x, double y) const;
};

Polygon starPolygon(double cx, double cy, double outer, double inner, int tips, double turnDegrees);
Polygon regularPolygon(double cx, double cy, double radius, int corners, double turnDegrees);

}  // namespace assetgen
