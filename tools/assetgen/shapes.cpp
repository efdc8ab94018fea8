/*
 * Tests whether a point lies inside a shape, and builds stars and regular polygons as point lists
 * for the same test. The y axis points down, which the heart's sign flip and the polygons'
 * starting angle rely on.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

bool RoundedRect::operator()(double x, double y) const {
  if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
  // The nearest point of the box shrunk by radius. With a 10 x 10 box at 0 and radius 3, (1, 1)
  // clamps to (3, 3): 4 + 4 <= 9, so it is inside. The radius must not exceed half a side, or
  // clamp's bounds cross.
  const double cx = std::clamp(x, x0 + radius, x1 - radius);
  const double cy = std::clamp(y, y0 + radius, y1 - radius);
  const double dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= radius * radius;
}

bool Circle::operator()(double x, double y) const {
  const double dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= radius * radius;
}

bool Ring::operator()(double x, double y) const {
  const double dx = x - cx, dy = y - cy;
  const double d2 = dx * dx + dy * dy;
  return d2 <= outer * outer && d2 >= inner * inner;
}

bool Capsule::operator()(double x, double y) const {
  const double ex = b.x - a.x, ey = b.y - a.y;
  const double len2 = ex * ex + ey * ey;
  // Position of the nearest point along the segment, 0 at a and 1 at b. Equal ends give 0, which
  // leaves a circle.
  double t = len2 > 0 ? ((x - a.x) * ex + (y - a.y) * ey) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  const double dx = x - (a.x + ex * t), dy = y - (a.y + ey * t);
  return dx * dx + dy * dy <= radius * radius;
}

bool Polygon::operator()(double x, double y) const {
  bool in = false;
  for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const Point& p = points[i];
    const Point& q = points[j];
    // Each edge crossed to the right of the point flips the result. Horizontal edges fail the
    // first test, so the division never sees zero.
    if ((p.y > y) != (q.y > y) && x < (q.x - p.x) * (y - p.y) / (q.y - p.y) + p.x) in = !in;
  }
  return in;
}

bool Heart::operator()(double x, double y) const {
  // (u^2 + v^2 - 1)^3 - u^2 v^3 <= 0 with v pointing up.
  const double u = (x - cx) / size * 1.15;
  // The added 0.15 moves the curve down by about 0.13 of size.
  const double v = -(y - cy) / size * 1.15 + 0.15;
  const double s = u * u + v * v - 1.0;
  return s * s * s - u * u * v * v * v <= 0.0;
}

Polygon starPolygon(double cx, double cy, double outer, double inner, int tips, double turnDegrees) {
  Polygon star;
  for (int i = 0; i < tips * 2; ++i) {
    // Starts straight up and alternates outer and inner points: 5 tips give 10 points, 36 degrees
    // apart.
    const double angle = (turnDegrees - 90.0) * kPi / 180.0 + i * kPi / tips;
    const double r = (i % 2 == 0) ? outer : inner;
    star.points.push_back(Point{cx + r * std::cos(angle), cy + r * std::sin(angle)});
  }
  return star;
}

Polygon regularPolygon(double cx, double cy, double radius, int corners, double turnDegrees) {
  Polygon poly;
  for (int i = 0; i < corners; ++i) {
    const double angle = (turnDegrees - 90.0) * kPi / 180.0 + i * 2.0 * kPi / corners;
    poly.points.push_back(Point{cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
  }
  return poly;
}

}  // namespace assetgen
