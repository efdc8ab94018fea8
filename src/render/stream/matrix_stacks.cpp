/*
 * Keeps the modelview and projection transforms on the CPU. Translate, rotate and scale each build
 * a column-major matrix and multiply the top of the selected stack by it on the right, so the last
 * call made is the first applied to a vertex. Push and pop save and restore that top.
 */
#include "render/stream/matrix_stacks.h"

#include <GL/gl.h>

#include <cmath>

namespace {
constexpr Matrix4 kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}  // namespace

Matrix4 product(const Matrix4& a, const Matrix4& b) {
  Matrix4 m{};
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      // Element (row, column) lies at column * 4 + row, so k steps along a row of a and down a
      // column of b. A product's x translation is m[12] = a[0]*b[12] + a[4]*b[13] + a[8]*b[14] +
      // a[12]*b[15].
      for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
      m[column * 4 + row] = sum;
    }
  }
  return m;
}

// Any mode but GL_PROJECTION selects the modelview stack.
void MatrixStacks::matrixMode(std::uint32_t mode) { projectionMode_ = mode == GL_PROJECTION; }
void MatrixStacks::loadIdentity() { current() = kIdentity; }
void MatrixStacks::pushMatrix() {
  std::vector<Matrix4>& stack = projectionMode_ ? projection_ : modelview_;
  stack.push_back(stack.back());
}
void MatrixStacks::popMatrix() {
  std::vector<Matrix4>& stack = projectionMode_ ? projection_ : modelview_;
  // The bottom entry stays, because back() on an empty vector is undefined.
  if (stack.size() > 1) stack.pop_back();
}
void MatrixStacks::translate(float x, float y, float z) {
  multiply(Matrix4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
}
void MatrixStacks::scale(float x, float y, float z) {
  multiply(Matrix4{x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1});
}
// GL's rotation about the axis (x, y, z), counter-clockwise looking down it.
void MatrixStacks::rotate(float degrees, float x, float y, float z) {
  const double length = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y + static_cast<double>(z) * z);
  // A zero axis has no direction and would divide by zero; the matrix stays as it was.
  if (length == 0) return;
  const float ux = static_cast<float>(x / length), uy = static_cast<float>(y / length),
              uz = static_cast<float>(z / length);
  // In single precision from the angle in radians, as Mesa's own matrices
  // are made, so that edges fall on the same samples.
  const float radians = static_cast<float>(degrees * 3.14159265358979323846 / 180.0);
  const float c = std::cos(radians), s = std::sin(radians);
  const float t = 1 - c;
  // Each source row here is a column of the matrix. For 90 degrees about z, c is about 0 and s and
  // t about 1, so the first column is (0, 1, 0): x turns into y.
  multiply(Matrix4{ux * ux * t + c,      uy * ux * t + uz * s, ux * uz * t - uy * s, 0,
                   ux * uy * t - uz * s, uy * uy * t + c,      uy * uz * t + ux * s, 0,
                   ux * uz * t + uy * s, uy * uz * t - ux * s, uz * uz * t + c,      0,
                   0,                    0,                    0,                    1});
}
