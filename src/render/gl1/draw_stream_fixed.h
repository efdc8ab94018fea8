// The draw stream on GL 1.x fixed function: every call goes to GL as it is.
#pragma once

#include "render/stream/draw_stream.h"

// Has no fields: whatever a call sets is held by the GL context, which must be current for every
// call. Two instances used in one context would therefore see each other's colour, matrices and
// array pointers.
class FixedDrawStream final : public DrawStream {
 public:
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
  // Takes two, three or four floats per position. The array is not copied, so it must outlive the
  // draws that use it.
  void vertexPointer(int size, const float* data) override;
  void colorPointer(const float* data) override;
  void texCoordPointer(const float* data) override;
  void drawArrays(std::uint32_t primitive, int first, int count) override;
  void drawElements(std::uint32_t primitive, int count, const std::uint16_t* indices) override;
  void drawElements(std::uint32_t primitive, int count, const std::uint8_t* indices) override;
  void flush() override;
  // Fills the texture bound at the time, so bindTexture comes first; bgra holds four bytes per
  // pixel, rows tightly packed.
  void textureImage(int width, int height, const std::uint8_t* bgra) override;
};
