// A draw stream that passes every call on to another but the draws made
// without a texture: a pass through it leaves the state it would leave,
// having drawn its text and sheets alone.
#pragma once

#include "render/stream/draw_stream.h"

// Sorts draws by one flag, textured_, which follows GL_TEXTURE_2D through enable and disable.
// State calls reach the target even when the draws that use them are dropped, so matrices, colour
// and pointers are right for the next textured draw. picture() is not forwarded and returns the
// base class's null.
class TexturedDrawsAlone final : public DrawStream {
 public:
  // `to` outlives this stream.
  explicit TexturedDrawsAlone(DrawStream& to) : to_(to) {}

  void color(float r, float g, float b, float a) override { to_.color(r, g, b, a); }
  void clearColor(float r, float g, float b, float a) override { to_.clearColor(r, g, b, a); }
  // What the target already holds stays under the text and sheets.
  void clear() override {}  // untextured too
  void viewport(int x, int y, int width, int height) override { to_.viewport(x, y, width, height); }
  void scissor(int x, int y, int width, int height) override { to_.scissor(x, y, width, height); }
  void enable(std::uint32_t cap) override {
    // Other capabilities pass through without touching the flag.
    if (cap == kTexture2d) textured_ = true;
    to_.enable(cap);
  }
  void disable(std::uint32_t cap) override {
    if (cap == kTexture2d) textured_ = false;
    to_.disable(cap);
  }
  void enableClientState(std::uint32_t array) override { to_.enableClientState(array); }
  void disableClientState(std::uint32_t array) override { to_.disableClientState(array); }
  void blendFunc(std::uint32_t source, std::uint32_t destination) override { to_.blendFunc(source, destination); }
  void alphaFunc(std::uint32_t func, float reference) override { to_.alphaFunc(func, reference); }
  // Binding has no say in what is drawn: with texturing enabled, a draw goes through even when
  // texture 0 is bound.
  void bindTexture(std::uint32_t texture) override { to_.bindTexture(texture); }
  void matrixMode(std::uint32_t mode) override { to_.matrixMode(mode); }
  void loadIdentity() override { to_.loadIdentity(); }
  void pushMatrix() override { to_.pushMatrix(); }
  void popMatrix() override { to_.popMatrix(); }
  void translate(float x, float y, float z) override { to_.translate(x, y, z); }
  void rotate(float degrees, float x, float y, float z) override { to_.rotate(degrees, x, y, z); }
  void scale(float x, float y, float z) override { to_.scale(x, y, z); }
  // Passed on even if the next draw is dropped, since a later textured draw may reuse the array.
  void vertexPointer(int size, const float* data) override { to_.vertexPointer(size, data); }
  void colorPointer(const float* data) override { to_.colorPointer(data); }
  void texCoordPointer(const float* data) override { to_.texCoordPointer(data); }
  void drawArrays(std::uint32_t primitive, int first, int count) override {
    // A dropped draw leaves no trace in the target; the state set for it remains.
    if (textured_) to_.drawArrays(primitive, first, count);
  }
  void drawElements(std::uint32_t primitive, int count, const std::uint16_t* indices) override {
    if (textured_) to_.drawElements(primitive, count, indices);
  }
  void drawElements(std::uint32_t primitive, int count, const std::uint8_t* indices) override {
    if (textured_) to_.drawElements(primitive, count, indices);
  }
  void flush() override { to_.flush(); }
  void textureImage(int width, int height, const std::uint8_t* bgra) override {
    to_.textureImage(width, height, bgra);
  }
  // Forwarded along with deleteTexture because the base versions call GL directly, while the
  // target may keep texture names of its own.
  std::uint32_t makeTexture(std::uint32_t minFilter) override { return to_.makeTexture(minFilter); }
  void deleteTexture(std::uint32_t texture) override { to_.deleteTexture(texture); }

 private:
  // Written as a number, so this header needs no GL header.
  static constexpr std::uint32_t kTexture2d = 0x0DE1;  // GL_TEXTURE_2D
  // Borrowed, not owned: destroying this stream leaves the target alive.
  DrawStream& to_;
  // Sees just the calls made through this stream. If the target already has texturing on, draws
  // are still dropped until enable(GL_TEXTURE_2D) comes through here.
  bool textured_ = false;  // GL_TEXTURE_2D, off where a frame starts
};
