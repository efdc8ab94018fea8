#include "render/cross_geometry.h"

#include <algorithm>
#include <cmath>

#include "render/frame.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// An arm pair of the mesh as a rectangle: half extents along x and y.
constexpr double kArms[2][2] = {{1.0, 0.2}, {0.2, 1.0}};

// The four corners of one arm pair of `cross`, in view units.
void armCorners(const CrossPlacement& cross, int arm, double corners[4][2]) {
  const double hx = kArms[arm][0], hy = kArms[arm][1];
  const double signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int i = 0; i < 4; ++i) {
    const float vertex[2] = {static_cast<float>(signs[i][0] * hx), static_cast<float>(signs[i][1] * hy)};
    placeCrossVertex(cross, vertex, corners[i]);
  }
}

// Separating axes of two convex quadrilaterals: apart by more than margin
// along the normal of one of their edges.
bool quadsApart(const double a[4][2], const double b[4][2], double margin) {
  for (const auto* shape : {a, b}) {
    for (int i = 0; i < 4; ++i) {
      const double* p = shape[i];
      const double* q = shape[(i + 1) % 4];
      double nx = q[1] - p[1], ny = p[0] - q[0];
      const double length = std::hypot(nx, ny);
      if (length == 0) continue;
      nx /= length;
      ny /= length;
      double aMin = 1e300, aMax = -1e300, bMin = 1e300, bMax = -1e300;
      for (int k = 0; k < 4; ++k) {
        const double da = a[k][0] * nx + a[k][1] * ny, db = b[k][0] * nx + b[k][1] * ny;
        aMin = std::min(aMin, da);
        aMax = std::max(aMax, da);
        bMin = std::min(bMin, db);
        bMax = std::max(bMax, db);
      }
      if (aMax + margin < bMin || bMax + margin < aMin) return true;
    }
  }
  return false;
}

}  // namespace

void crossPlacements(const Frame& frame, float spinAngle, CrossPlacement crosses[2]) {
  crosses[0] = CrossPlacement{-0.65f, -0.3f, spinAngle, 0.85f, 0.15f};
  // Cross B glows while a chain runs, brighter for longer chains.
  const float f = std::min(static_cast<float>(frame.chainTime / 30.0), 1.0f);
  const float glow =
      std::min(1.0f, static_cast<float>((static_cast<double>(0.1f) * frame.chain + 1) * f * 0.05f + 0.02f));
  crosses[1] = CrossPlacement{0.65f, -0.5f, static_cast<float>(10 - static_cast<double>(spinAngle)), 0.65f, glow};
}

void placeCrossVertex(const CrossPlacement& cross, const float vertex[2], double placed[2]) {
  const double turn = cross.degrees * kPi / 180;
  const double c = std::cos(turn), s = std::sin(turn);
  const double x = static_cast<double>(vertex[0]) * cross.size, y = static_cast<double>(vertex[1]) * cross.size;
  placed[0] = cross.x + c * x - s * y;
  placed[1] = cross.y + s * x + c * y;
}

bool crossesApart(const CrossPlacement& a, const CrossPlacement& b, double margin) {
  for (int armA = 0; armA < 2; ++armA) {
    double cornersA[4][2];
    armCorners(a, armA, cornersA);
    for (int armB = 0; armB < 2; ++armB) {
      double cornersB[4][2];
      armCorners(b, armB, cornersB);
      if (!quadsApart(cornersA, cornersB, margin)) return false;
    }
  }
  return true;
}
