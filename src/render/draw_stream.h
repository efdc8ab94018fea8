// The one path from the frame's drawing to GL's fixed-function pipeline:
// the render library's passes and the board pieces' draws call these, in
// the order GL is to see them, and nothing else of GL.
#pragma once

#include <cstdint>

class DrawStream {
 public:
  // Mirrors of the fixed-function calls (GLenum values as std::uint32_t);
  // each goes to GL at once.
  void color(float r, float g, float b, float a);
  void clearColor(float r, float g, float b, float a);
  void clear();  // the colour buffer
  void viewport(int x, int y, int width, int height);
  void scissor(int x, int y, int width, int height);
  void enable(std::uint32_t cap);
  void disable(std::uint32_t cap);
  void enableClientState(std::uint32_t array);
  void disableClientState(std::uint32_t array);
  void blendFunc(std::uint32_t source, std::uint32_t destination);
  void alphaFunc(std::uint32_t func, float reference);
  void bindTexture(std::uint32_t texture);  // GL_TEXTURE_2D
  void matrixMode(std::uint32_t mode);      // GL_MODELVIEW or GL_PROJECTION
  void loadIdentity();
  void pushMatrix();
  void popMatrix();
  void translate(float x, float y, float z);
  void rotate(float degrees, float x, float y, float z);
  void scale(float x, float y, float z);
  // Arrays of floats, tightly packed; GL reads them when a draw is made.
  void vertexPointer(int size, const float* data);
  void colorPointer(const float* data);     // 4 per vertex
  void texCoordPointer(const float* data);  // 2 per vertex
  void drawArrays(std::uint32_t primitive, int first, int count);
  void drawElements(std::uint32_t primitive, int count, const std::uint16_t* indices);
  void drawElements(std::uint32_t primitive, int count, const std::uint8_t* indices);
  // Sends what was drawn so far to be rasterised.
  void flush();
};
