// The CPU's picture drawn tile by tile, only where a frame's draws changed,
// is the picture of every draw drawn whole: a buffer given all the frames
// at once, which draws every tile, is the reference.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/cpu/cpu_raster.h"

namespace {

constexpr int kWidth = 64, kHeight = 48;

RasterVertex vertexAt(float x, float y, float r = 1, float g = 1, float b = 1, float a = 1) {
  RasterVertex v;
  v.x = x;
  v.y = y;
  v.colour[0] = r;
  v.colour[1] = g;
  v.colour[2] = b;
  v.colour[3] = a;
  v.u = x / kWidth;
  v.v = y / kHeight;
  return v;
}

FillState stateWith(Blend blend, const CpuTexture* texture = nullptr, bool colourVaries = false) {
  FillState state;
  state.clip = PixelRect{0, 0, kWidth, kHeight};
  state.blend = blend;
  state.texture = texture;
  state.colourVaries = colourVaries;
  state.alphaTest = true;
  return state;
}

// One frame of draws: a shaded backdrop over most of the picture (what
// lies beside it is blended over the last frame), a fan that turns with the
// frame (one colour, blended), a one-colour quad with another moving inside
// it, a textured quad, and a clear of a corner on some frames.
void drawFrame(SampleBuffer& buffer, int frame, const CpuTexture& texture) {
  const FillState shaded = stateWith(Blend::Replace, nullptr, true);
  const RasterVertex tl = vertexAt(0, 0, 1, 0, 0), tr = vertexAt(48, 0, 0, 1, 0);
  const RasterVertex br = vertexAt(48, kHeight, 0, 0, 1), bl = vertexAt(0, kHeight, 1, 1, 0);
  buffer.fillTriangle(tl, tr, br, shaded);
  buffer.fillTriangle(tl, br, bl, shaded);

  // A turning fan: the spokes move inside, the outline at its ends.
  const FillState over = stateWith(Blend::Over);
  const float turn = static_cast<float>(frame) * 0.05f;
  const RasterVertex centre = vertexAt(24, 24, 1, 1, 1, 0.3f);
  for (int spoke = 0; spoke < 6; ++spoke) {
    const auto rim = [&](int k) {
      const float angle = turn + static_cast<float>(k) * 1.0471976f;
      return vertexAt(24 + 18 * std::cos(angle), 24 + 18 * std::sin(angle), 1, 1, 1, 0.3f);
    };
    buffer.fillTriangle(centre, rim(spoke), rim(spoke + 1), over);
  }
  // One colour twice, the second quad inside the first: the pixels under
  // both are blended twice, wherever it moves.
  const FillState add = stateWith(Blend::Add);
  const float inner = 32 + static_cast<float>(frame % 5) * 3;
  const float boxes[2][4] = {{30, 8, 58, 20}, {inner, 10, inner + 4, 14}};
  for (const auto& box : boxes) {
    const RasterVertex a = vertexAt(box[0], box[1], 0.02f, 0.01f, 0.03f, 0.5f);
    const RasterVertex b = vertexAt(box[2], box[1], 0.02f, 0.01f, 0.03f, 0.5f);
    const RasterVertex c = vertexAt(box[2], box[3], 0.02f, 0.01f, 0.03f, 0.5f);
    const RasterVertex d = vertexAt(box[0], box[3], 0.02f, 0.01f, 0.03f, 0.5f);
    buffer.fillTriangle(a, b, c, add);
    buffer.fillTriangle(a, c, d, add);
  }
  const FillState textured = stateWith(Blend::Over, &texture);
  const RasterVertex a = vertexAt(40, 28), b = vertexAt(60, 28), c = vertexAt(60, 44), d = vertexAt(40, 44);
  buffer.fillTriangle(a, b, c, textured);
  buffer.fillTriangle(a, c, d, textured);
  if (frame % 3 == 0) buffer.clear(0xFF102030u, PixelRect{0, 0, 5, 13});
}

CpuTexture textureOfFrame(int frame) {
  CpuTexture texture;
  texture.width = 4;
  texture.height = 4;
  texture.generation = static_cast<std::uint64_t>(frame / 4 + 1);
  for (int i = 0; i < 16; ++i) texture.texels.push_back(i % 3 == 0 ? 0u : 0x80FF0000u + static_cast<std::uint32_t>(frame / 4) * 0x40u);
  return texture;
}

TEST(CpuRasterTiles, FramesDrawnOnlyWhereTheyChangedAreTheFramesDrawnWhole) {
  SampleBuffer shown(kWidth, kHeight, 1);
  std::vector<CpuTexture> textures;  // every frame's, kept for the reference
  textures.reserve(40);
  for (int frame = 0; frame < 40; ++frame) {
    // The fan holds still for a while, so that tiles settle and are passed by.
    const int turning = frame < 10 || frame > 25 ? frame : 10;
    textures.push_back(textureOfFrame(frame));
    drawFrame(shown, turning, textures.back());
    const std::uint32_t* got = shown.picture();

    SampleBuffer whole(kWidth, kHeight, 1);
    for (int k = 0; k <= frame; ++k) drawFrame(whole, k < 10 || k > 25 ? k : 10, textures[static_cast<std::size_t>(k)]);
    const std::uint32_t* want = whole.picture();
    int differing = 0;
    for (int i = 0; i < kWidth * kHeight; ++i) differing += got[i] != want[i];
    ASSERT_EQ(differing, 0) << "frame " << frame;
  }
}

}  // namespace
