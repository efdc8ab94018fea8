// The draw stream on OpenGL ES 2 / WebGL 1 shaders, for contexts without the
// fixed-function pipeline. It keeps the fixed-function state this game uses
// (the two matrix stacks, the current colour, the enabled arrays and caps,
// the alpha test) and draws with one program that does what that state
// does here: transform, colour from the array or the current colour,
// modulate by the bound texture, the alpha test. Blending, the scissor, the
// viewport and clearing are the same in both and go to GL as they are.
// Client arrays are copied into buffers at each draw, as WebGL has none.
#pragma once

#include <array>
#include <map>
#include <cstdint>
#include <vector>

#include "render/stream/draw_stream.h"
#include "render/stream/matrix_stacks.h"

class Es2DrawStream final : public DrawStream {
 public:
  // Needs a current context; builds the program and the buffers.
  Es2DrawStream();
  ~Es2DrawStream() override;
  Es2DrawStream(const Es2DrawStream&) = delete;
  Es2DrawStream& operator=(const Es2DrawStream&) = delete;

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
  // Uploads the arrays for vertices [0, vertexCount) and sets the program's
  // state for one draw.
  void prepareDraw(int vertexCount);

  MatrixStacks matrices_;
  float colour_[4] = {1, 1, 1, 1};
  bool vertexArray_ = false, colourArray_ = false, texCoordArray_ = false;
  bool texturing_ = false, alphaTest_ = false;
  float alphaReference_ = 0;  // the test passes alpha > reference (GL_GREATER)
  int vertexSize_ = 3;        // floats per position
  const float* vertices_ = nullptr;
  const float* colours_ = nullptr;
  const float* texCoords_ = nullptr;
  std::vector<std::uint16_t> wideIndices_;  // byte indices, widened to share one path
  // GL names.
  std::uint32_t program_ = 0;
  std::uint32_t buffers_[4] = {};  // positions, colours, texture coordinates, indices
  std::uint32_t boundTexture_ = 0;
  // Textures the shader filters itself (sides not powers of two): texels
  // across and down, by texture name.
  std::map<std::uint32_t, std::array<int, 2>> repeatSizes_;
  int repeatSizeLocation_ = -1;
  int transformLocation_ = -1, texturedLocation_ = -1, alphaTestLocation_ = -1, referenceLocation_ = -1;
};
