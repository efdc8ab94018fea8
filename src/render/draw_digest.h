// A draw stream that draws nothing and only digests what it is told: every
// call with its arguments, and at each draw the vertices, colours and
// texture coordinates the draw reads. Two passes that give the same digest
// from the same state draw the same pixels (textures are named by their
// ids, whose pixels never change once loaded).
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/stream/draw_stream.h"

class DrawDigest final : public DrawStream {
 public:
  // The digest of all calls so far (FNV-1a, 64 bits).
  std::uint64_t digest() const { return hash_; }

  void color(float r, float g, float b, float a) override;
  void clearColor(float r, float g, float b, float a) override;
  void clear() override;
  void viewport(int x, int y, int width, int height) override;
  void scissor(int x, int y, int width, int height) override;
  void enable(std::uint32_t cap) override;
  void disable(std::uint32_t cap) override;
  void enableClientState(std::uint32_t array) override;
  void disableClientState(std::uint32_t array) override;
  void blendFunc(std::uint32_t source, std::uint32_t destination) override;
  void alphaFunc(std::uint32_t func, float reference) override;
  void bindTexture(std::uint32_t texture) override;
  void matrixMode(std::uint32_t mode) override;
  void loadIdentity() override;
  void pushMatrix() override;
  void popMatrix() override;
  void translate(float x, float y, float z) override;
  void rotate(float degrees, float x, float y, float z) override;
  void scale(float x, float y, float z) override;
  void vertexPointer(int size, const float* data) override;
  void colorPointer(const float* data) override;
  void texCoordPointer(const float* data) override;
  void drawArrays(std::uint32_t primitive, int first, int count) override;
  void drawElements(std::uint32_t primitive, int count, const std::uint16_t* indices) override;
  void drawElements(std::uint32_t primitive, int count, const std::uint8_t* indices) override;
  void flush() override;
  void textureImage(int width, int height, const std::uint8_t* bgra) override;

 private:
  // Which call, then its arguments.
  void add(std::uint32_t call);
  void add(const void* bytes, std::size_t size);
  void addFloats(const float* values, std::size_t count);
  // The enabled arrays' data of vertices first .. first + count - 1.
  void addVertices(int first, int count);

  std::uint64_t hash_ = 14695981039346656037ull;
  const float* vertices_ = nullptr;   // as last pointed to
  int vertexSize_ = 3;                // floats a vertex
  const float* colours_ = nullptr;    // 4 floats a vertex
  const float* texCoords_ = nullptr;  // 2 floats a vertex
  bool vertexArray_ = false;          // the arrays' client states
  bool colourArray_ = false;
  bool texCoordArray_ = false;
};
