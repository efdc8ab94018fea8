// The two matrix stacks of GL's fixed function (modelview and projection),
// kept by the backends that do GL's transform themselves.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Column-major, as GL keeps it.
using Matrix4 = std::array<float, 16>;

// a * b, both column-major.
Matrix4 product(const Matrix4& a, const Matrix4& b);

class MatrixStacks {
 public:
  // GL_MODELVIEW or GL_PROJECTION: which stack the calls below change.
  void matrixMode(std::uint32_t mode);
  void loadIdentity();
  void pushMatrix();
  void popMatrix();  // an underflow changes nothing, as in GL
  void translate(float x, float y, float z);
  void rotate(float degrees, float x, float y, float z);
  void scale(float x, float y, float z);
  // Projection times modelview: object coordinates to clip coordinates.
  Matrix4 transform() const { return product(projection_.back(), modelview_.back()); }

 private:
  Matrix4& current() { return projectionMode_ ? projection_.back() : modelview_.back(); }
  void multiply(const Matrix4& by) { current() = product(current(), by); }

  // GL 1.x guarantees 32 modelview and 2 projection entries; the game
  // pushes at most a few.
  std::vector<Matrix4> modelview_{Matrix4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
  std::vector<Matrix4> projection_{Matrix4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
  bool projectionMode_ = false;
};
