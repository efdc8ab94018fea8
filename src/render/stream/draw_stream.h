// The one path from the frame's drawing to GL: the render library's passes
// and the board pieces' draws call these, in the order GL is to see them,
// and nothing else of GL's drawing state.
//
// Three backends: GL 1.x fixed function (the desktop's default), OpenGL
// ES 2 / WebGL 1 shaders that do what the fixed-function state does here,
// for contexts without it (the browser), and the CPU's own rasteriser into
// a picture in memory, for machines whose only GL would draw on the CPU
// anyway; chosen by the platform (platform::drawWay).
#pragma once

#include <cstdint>
#include <memory>

class DrawStream {
 public:
  virtual ~DrawStream() = default;
  // Mirrors of the fixed-function calls (GLenum values as std::uint32_t),
  // in fixed-function terms whatever the backend; each takes effect at once.
  virtual void color(float r, float g, float b, float a) = 0;
  virtual void clearColor(float r, float g, float b, float a) = 0;
  virtual void clear() = 0;  // the colour buffer
  virtual void viewport(int x, int y, int width, int height) = 0;
  virtual void scissor(int x, int y, int width, int height) = 0;
  virtual void enable(std::uint32_t cap) = 0;
  virtual void disable(std::uint32_t cap) = 0;
  virtual void enableClientState(std::uint32_t array) = 0;
  virtual void disableClientState(std::uint32_t array) = 0;
  virtual void blendFunc(std::uint32_t source, std::uint32_t destination) = 0;
  virtual void alphaFunc(std::uint32_t func, float reference) = 0;
  virtual void bindTexture(std::uint32_t texture) = 0;  // GL_TEXTURE_2D
  virtual void matrixMode(std::uint32_t mode) = 0;      // GL_MODELVIEW or GL_PROJECTION
  virtual void loadIdentity() = 0;
  virtual void pushMatrix() = 0;
  virtual void popMatrix() = 0;
  virtual void translate(float x, float y, float z) = 0;
  virtual void rotate(float degrees, float x, float y, float z) = 0;
  virtual void scale(float x, float y, float z) = 0;
  // Arrays of floats, tightly packed; GL reads them when a draw is made.
  virtual void vertexPointer(int size, const float* data) = 0;
  virtual void colorPointer(const float* data) = 0;     // 4 per vertex
  virtual void texCoordPointer(const float* data) = 0;  // 2 per vertex
  virtual void drawArrays(std::uint32_t primitive, int first, int count) = 0;
  virtual void drawElements(std::uint32_t primitive, int count, const std::uint16_t* indices) = 0;
  virtual void drawElements(std::uint32_t primitive, int count, const std::uint8_t* indices) = 0;
  // Sends what was drawn so far to be rasterised.
  virtual void flush() = 0;
  // Defines level 0 of the bound texture from `bgra` (blue, green, red,
  // alpha bytes, top row first; null with a size of 0), with the texture
  // unit state the draws rely on: modulate, point-sprite coordinates.
  virtual void textureImage(int width, int height, const std::uint8_t* bgra) = 0;
  // A new texture name, bound, magnified linearly, minified as `minFilter`
  // says (GL_LINEAR or GL_NEAREST), repeating at its edges, with no picture
  // yet. GL's own by default.
  virtual std::uint32_t makeTexture(std::uint32_t minFilter);
  // Deletes the texture of that name; 0 names none. GL's own by default.
  virtual void deleteTexture(std::uint32_t texture);
  // The picture drawn so far where the backend draws into memory: 640 x 480
  // pixels as 0xAARRGGBB words, rows top first, valid until the next call.
  // Null where GL draws, into the window's own buffer.
  virtual const std::uint32_t* picture() { return nullptr; }
};

// The backend the current context takes (platform::shaderOnlyContext).
std::unique_ptr<DrawStream> makeDrawStream();
