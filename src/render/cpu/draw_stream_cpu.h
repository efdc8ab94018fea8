// The draw stream rasterised by the CPU into a picture in memory, for
// machines whose only GL would draw on the CPU anyway (a software
// rasteriser): the same picture without a GL driver loaded. It keeps the
// fixed-function state the game uses (the two matrix stacks, the current
// colour, the arrays, the viewport, the scissor, texturing, the alpha test,
// blending) and fills triangles, triangle fans and strips, quads and point
// sprites of size 1 into a SampleBuffer.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "render/cpu/cpu_raster.h"
#include "render/cpu/cpu_texture.h"
#include "render/stream/draw_stream.h"
#include "render/stream/matrix_stacks.h"

class CpuDrawStream final : public DrawStream {
 public:
  // A picture of width x height pixels with 1 or 4 samples a pixel.
  CpuDrawStream(int width, int height, int samples);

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
  void matrixMode(std::uint32_t mode) override { matrices_.matrixMode(mode); }
  void loadIdentity() override { matrices_.loadIdentity(); }
  void pushMatrix() override { matrices_.pushMatrix(); }
  void popMatrix() override { matrices_.popMatrix(); }
  void translate(float x, float y, float z) override { matrices_.translate(x, y, z); }
  void rotate(float degrees, float x, float y, float z) override { matrices_.rotate(degrees, x, y, z); }
  void scale(float x, float y, float z) override { matrices_.scale(x, y, z); }
  void vertexPointer(int size, const float* data) override;
  void colorPointer(const float* data) override { colours_ = data; }
  void texCoordPointer(const float* data) override { texCoords_ = data; }
  void drawArrays(std::uint32_t primitive, int first, int count) override;
  void drawElements(std::uint32_t primitive, int count, const std::uint16_t* indices) override;
  void drawElements(std::uint32_t primitive, int count, const std::uint8_t* indices) override;
  void flush() override {}
  void textureImage(int width, int height, const std::uint8_t* bgra) override;
  std::uint32_t makeTexture(std::uint32_t minFilter) override;
  void deleteTexture(std::uint32_t texture) override;
  const std::uint32_t* picture() override { return buffer_.picture(); }

 private:
  // A vertex in clip coordinates and in window pixels, with the planes of
  // the view volume it lies outside of (bit i: ClipPlane i).
  struct ClipVertex {
    float clip[4] = {0, 0, 0, 1};
    unsigned outside = 0;
    RasterVertex window;
  };
  // Transforms vertex `index` of the arrays.
  ClipVertex vertexAt(int index, const Matrix4& transform) const;
  // Window pixels of a clip position, as Mesa's clipper places the
  // vertices it makes.
  void placeClipped(ClipVertex& v) const;
  // Fills the primitives of the vertices in `vertices_`, in their order.
  void fill(std::uint32_t primitive);
  // Fills a triangle, cut to the view volume first where it crosses it, as
  // Mesa's clipper cuts it (llvmpipe has no guard band): the cut edges'
  // vertices decide which samples near them are inside.
  void fillClipped(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, const FillState& state);
  FillState fillState() const;
  template <typename Index>
  void drawIndexed(std::uint32_t primitive, int count, const Index* indices);

  SampleBuffer buffer_;
  MatrixStacks matrices_;
  float colour_[4] = {1, 1, 1, 1};
  std::uint32_t clearColour_ = 0;  // 0xAARRGGBB
  PixelRect viewport_;             // GL window pixels
  PixelRect scissor_;
  bool scissorTest_ = false, texturing_ = false, alphaTest_ = false, blending_ = false;
  float alphaReference_ = 0;  // the test passes alpha > reference (the game asks only GL_GREATER)
  Blend blend_ = Blend::Replace;  // the function, used while blending_
  bool vertexArray_ = false, colourArray_ = false, texCoordArray_ = false;
  int vertexSize_ = 3;  // floats a position
  const float* positions_ = nullptr;
  const float* colours_ = nullptr;    // 4 floats a vertex
  const float* texCoords_ = nullptr;  // 2 floats a vertex
  std::map<std::uint32_t, CpuTexture> textures_;  // by name; a name without one samples black
  std::uint32_t boundTexture_ = 0;
  std::uint32_t nextTexture_ = 1;
  std::vector<ClipVertex> vertices_;  // of the draw being filled
  std::vector<ClipVertex> polygon_, cut_;  // a triangle while it is clipped
};
