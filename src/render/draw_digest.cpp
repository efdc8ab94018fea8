/*
 * Folds a pass of drawing into one running 64-bit hash. Calls put their number in first and then
 * their arguments, so both the calls and their order count. Array pointers and client states are
 * also remembered, because the floats behind them enter the hash only when a draw reads them.
 * Buffer addresses stay out of the hash, so equal data in another buffer digests the same.
 */
#include "render/draw_digest.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

// One number for each kind of call.
enum Call : std::uint32_t {
  // The number keeps calls with equal arguments apart: translate(1, 2, 3) hashes 17 and scale(1,
  // 2, 3) hashes 19 before the same three floats.
  kColor = 1, kClearColor, kClear, kViewport, kScissor, kEnable, kDisable, kEnableArray, kDisableArray,
  kBlendFunc, kAlphaFunc, kBindTexture, kMatrixMode, kLoadIdentity, kPushMatrix, kPopMatrix, kTranslate,
  kRotate, kScale, kVertexPointer, kColorPointer, kTexCoordPointer, kDrawArrays, kDrawElements16,
  kDrawElements8, kFlush, kTextureImage,
};

}  // namespace

// FNV-1a takes the xor before the multiply, byte by byte, so the same bytes in another order give
// another hash.
void DrawDigest::add(const void* bytes, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (std::size_t i = 0; i < size; ++i) {
    hash_ ^= p[i];
    hash_ *= 1099511628211ull;
  }
}

void DrawDigest::add(std::uint32_t call) { add(&call, sizeof call); }

// Floats count by their bits: 0 and -0 compare equal but digest differently.
void DrawDigest::addFloats(const float* values, std::size_t count) { add(values, count * sizeof(float)); }

// With first 2, count 3 and 3 floats a vertex, this hashes vertex floats 6 to 14, colour floats 8
// to 19 and texture coordinates 4 to 9. A disabled array is skipped because its pointer may be
// left from an earlier draw whose data is gone.
void DrawDigest::addVertices(int first, int count) {
  if (count <= 0 || first < 0) return;
  const std::size_t from = static_cast<std::size_t>(first), n = static_cast<std::size_t>(count);
  if (vertexArray_ && vertices_) addFloats(vertices_ + from * vertexSize_, n * vertexSize_);
  if (colourArray_ && colours_) addFloats(colours_ + from * 4, n * 4);
  if (texCoordArray_ && texCoords_) addFloats(texCoords_ + from * 2, n * 2);
}

void DrawDigest::color(float r, float g, float b, float a) {
  const float c[4] = {r, g, b, a};
  add(kColor);
  addFloats(c, 4);
}
void DrawDigest::clearColor(float r, float g, float b, float a) {
  const float c[4] = {r, g, b, a};
  add(kClearColor);
  addFloats(c, 4);
}
void DrawDigest::clear() { add(kClear); }
void DrawDigest::viewport(int x, int y, int width, int height) {
  const int v[4] = {x, y, width, height};
  add(kViewport);
  add(v, sizeof v);
}
void DrawDigest::scissor(int x, int y, int width, int height) {
  const int v[4] = {x, y, width, height};
  add(kScissor);
  add(v, sizeof v);
}
void DrawDigest::enable(std::uint32_t cap) {
  add(kEnable);
  add(cap);
}
void DrawDigest::disable(std::uint32_t cap) {
  add(kDisable);
  add(cap);
}
void DrawDigest::enableClientState(std::uint32_t array) {
  add(kEnableArray);
  add(array);
  // Each flag changes only when its own array is named; other values leave all three as they were.
  vertexArray_ = vertexArray_ || array == GL_VERTEX_ARRAY;
  colourArray_ = colourArray_ || array == GL_COLOR_ARRAY;
  texCoordArray_ = texCoordArray_ || array == GL_TEXTURE_COORD_ARRAY;
}
void DrawDigest::disableClientState(std::uint32_t array) {
  add(kDisableArray);
  add(array);
  vertexArray_ = vertexArray_ && array != GL_VERTEX_ARRAY;
  colourArray_ = colourArray_ && array != GL_COLOR_ARRAY;
  texCoordArray_ = texCoordArray_ && array != GL_TEXTURE_COORD_ARRAY;
}
void DrawDigest::blendFunc(std::uint32_t source, std::uint32_t destination) {
  add(kBlendFunc);
  add(source);
  add(destination);
}
void DrawDigest::alphaFunc(std::uint32_t func, float reference) {
  add(kAlphaFunc);
  add(func);
  addFloats(&reference, 1);
}
void DrawDigest::bindTexture(std::uint32_t texture) {
  add(kBindTexture);
  add(texture);
}
void DrawDigest::matrixMode(std::uint32_t mode) {
  add(kMatrixMode);
  add(mode);
}
void DrawDigest::loadIdentity() { add(kLoadIdentity); }
void DrawDigest::pushMatrix() { add(kPushMatrix); }
void DrawDigest::popMatrix() { add(kPopMatrix); }
void DrawDigest::translate(float x, float y, float z) {
  const float v[3] = {x, y, z};
  add(kTranslate);
  addFloats(v, 3);
}
void DrawDigest::rotate(float degrees, float x, float y, float z) {
  const float v[4] = {degrees, x, y, z};
  add(kRotate);
  addFloats(v, 4);
}
void DrawDigest::scale(float x, float y, float z) {
  const float v[3] = {x, y, z};
  add(kScale);
  addFloats(v, 3);
}
// The data is read at the draws, as GL reads it.
void DrawDigest::vertexPointer(int size, const float* data) {
  add(kVertexPointer);
  add(&size, sizeof size);
  // Only the pointer is kept, so the data must outlive every draw that reads it.
  vertexSize_ = size;
  vertices_ = data;
}
void DrawDigest::colorPointer(const float* data) {
  add(kColorPointer);
  colours_ = data;
}
void DrawDigest::texCoordPointer(const float* data) {
  add(kTexCoordPointer);
  texCoords_ = data;
}
void DrawDigest::drawArrays(std::uint32_t primitive, int first, int count) {
  add(kDrawArrays);
  add(primitive);
  // `first` is not hashed itself; it selects which vertices are.
  add(&count, sizeof count);
  addVertices(first, count);
}
void DrawDigest::drawElements(std::uint32_t primitive, int count, const std::uint16_t* indices) {
  add(kDrawElements16);
  add(primitive);
  // Must come before max_element, whose result cannot be read for an empty range.
  if (count <= 0 || !indices) return;
  add(indices, static_cast<std::size_t>(count) * sizeof *indices);
  // Indices 0, 1, 2, 2, 1, 3 hash vertices 0 to 3 once each. Vertices below the highest index are
  // read even if no index names them, so they must exist.
  addVertices(0, *std::max_element(indices, indices + count) + 1);
}
void DrawDigest::drawElements(std::uint32_t primitive, int count, const std::uint8_t* indices) {
  add(kDrawElements8);
  add(primitive);
  if (count <= 0 || !indices) return;
  add(indices, static_cast<std::size_t>(count));
  // The index is promoted to int before the 1 is added, so 255 gives 256 vertices and does not
  // wrap to 0.
  addVertices(0, *std::max_element(indices, indices + count) + 1);
}
void DrawDigest::flush() { add(kFlush); }
void DrawDigest::textureImage(int width, int height, const std::uint8_t* bgra) {
  const int size[2] = {width, height};
  add(kTextureImage);
  add(size, sizeof size);
  // Four bytes a pixel: 64 x 32 hashes 8192 bytes. A null image adds its size alone.
  if (bgra && width > 0 && height > 0) add(bgra, static_cast<std::size_t>(width) * height * 4);
}
