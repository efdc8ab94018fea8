// A digest of a pass's drawing tells apart what draws differently; a filter
// in front of it passes what it should.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "render/draw_digest.h"
#include "render/textured_draws_alone.h"

namespace {

// Two triangles of a quad, coloured, drawn through the digest.
std::uint64_t quad(const float* vertices, const float* colours, bool colourArray, const std::uint16_t* indices) {
  DrawDigest digest;
  digest.enableClientState(GL_VERTEX_ARRAY);
  if (colourArray) digest.enableClientState(GL_COLOR_ARRAY);
  digest.vertexPointer(2, vertices);
  digest.colorPointer(colours);
  digest.color(1, 1, 1, 0.5f);
  digest.drawElements(GL_TRIANGLES, 6, indices);
  return digest.digest();
}

TEST(DrawDigest, TheDataADrawReadsCountsAndNothingElse) {
  const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
  // A fifth vertex that no index reaches.
  float vertices[5 * 2] = {0, 0, 1, 0, 1, 1, 0, 1, 9, 9};
  float colours[5 * 4] = {};
  const std::uint64_t first = quad(vertices, colours, true, indices);
  EXPECT_EQ(quad(vertices, colours, true, indices), first) << "the same drawing";

  vertices[8] = 7;  // not drawn
  EXPECT_EQ(quad(vertices, colours, true, indices), first);
  vertices[2] = 0.5f;  // drawn
  EXPECT_NE(quad(vertices, colours, true, indices), first);
  vertices[2] = 1;

  colours[3] = 1;  // read while the colour array is on
  EXPECT_NE(quad(vertices, colours, true, indices), first);
  EXPECT_EQ(quad(vertices, colours, false, indices), quad(vertices, colours, false, indices));
  colours[3] = 0;
  const std::uint64_t plain = quad(vertices, colours, false, indices);
  colours[3] = 1;  // not read with the colour array off
  EXPECT_EQ(quad(vertices, colours, false, indices), plain);

  const std::uint16_t other[6] = {0, 1, 3, 1, 2, 3};
  EXPECT_NE(quad(vertices, colours, true, other), first) << "other triangles";
}

TEST(DrawDigest, StateCallsAndTheirArgumentsCount) {
  auto digestOf = [](float turn, std::uint32_t texture) {
    DrawDigest digest;
    digest.rotate(turn, 0, 0, 1);
    digest.bindTexture(texture);
    return digest.digest();
  };
  EXPECT_EQ(digestOf(10, 3), digestOf(10, 3));
  EXPECT_NE(digestOf(10, 3), digestOf(10.5f, 3));
  EXPECT_NE(digestOf(10, 3), digestOf(10, 4));
  DrawDigest scaled, translated;
  scaled.scale(1, 2, 3);
  translated.translate(1, 2, 3);
  EXPECT_NE(scaled.digest(), translated.digest()) << "the same arguments to another call";
}

// The second context's share of the first frame: every state call, and of
// the draws only those made while texturing is on.
TEST(TexturedDrawsAlone, PassesTheStateAndTheTexturedDrawsAlone) {
  const float vertices[3 * 2] = {0, 0, 1, 0, 1, 1};
  // A pass: plain, textured, plain again; `drawPlain` false leaves the
  // plain draws out, as the filter should.
  auto pass = [&](DrawStream& gl, bool drawPlain) {
    gl.disable(GL_TEXTURE_2D);
    gl.enableClientState(GL_VERTEX_ARRAY);
    gl.vertexPointer(2, vertices);
    gl.color(1, 0, 0, 1);
    if (drawPlain) gl.drawArrays(GL_TRIANGLES, 0, 3);
    gl.enable(GL_TEXTURE_2D);
    gl.bindTexture(7);
    gl.drawArrays(GL_TRIANGLES, 0, 3);
    gl.disable(GL_TEXTURE_2D);
    gl.color(0, 1, 0, 1);
    if (drawPlain) gl.drawArrays(GL_TRIANGLE_FAN, 0, 3);
    gl.flush();
  };
  DrawDigest filtered;
  TexturedDrawsAlone filter(filtered);
  pass(filter, true);
  DrawDigest expected;
  pass(expected, false);
  EXPECT_EQ(filtered.digest(), expected.digest());

  DrawDigest whole;
  pass(whole, true);
  EXPECT_NE(whole.digest(), expected.digest()) << "the plain draws count where they are drawn";
}

}  // namespace
