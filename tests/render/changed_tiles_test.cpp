// Which tiles a frame redraws: recorded frames (no GL needed to record)
// through the tile hashes, against the tiles their draws can reach.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "render/changed_tiles.h"
#include "render/draw_stream.h"

namespace {

constexpr int kSize = 256;  // a 4 x 4 picture of 64-pixel tiles

// A backdrop over the whole picture and one 20-pixel square at (x, y).
struct Scene {
  int x = 100, y = 100;                 // pixels, the square's lower left corner
  float colour[4] = {1, 0, 0, 1};       // the square's colour
  std::uint32_t blendDestination = GL_ONE_MINUS_SRC_ALPHA;
  std::uint32_t texture = 0;
  float spin = 0;                       // degrees, the square turned about its corner
  float length = 20;                    // pixels, the square stretched along x into a bar
};

using Tiles = std::set<std::pair<int, int>>;  // (column, row from the bottom)

void record(DrawStream& gl, const Scene& s) {
  gl.begin(DrawStream::Mode::Recording, kSize, kSize);
  gl.clearColor(1, 1, 1, 1);
  gl.clear();
  gl.viewport(0, 0, kSize, kSize);
  gl.enableClientState(GL_VERTEX_ARRAY);
  const float everything[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
  gl.color(0.5f, 0.5f, 0.5f, 1);
  gl.vertexPointer(2, everything);
  gl.drawArrays(GL_TRIANGLE_FAN, 0, 4);
  // Pixel units from here on: the view maps 0..kSize onto -1..1.
  gl.pushMatrix();
  gl.translate(-1, -1, 0);
  gl.scale(2.0f / kSize, 2.0f / kSize, 1);
  gl.translate(static_cast<float>(s.x), static_cast<float>(s.y), 0);
  gl.rotate(s.spin, 0, 0, 1);
  const float square[8] = {0, 0, s.length, 0, s.length, 20, 0, 20};
  gl.enable(GL_BLEND);
  gl.blendFunc(GL_SRC_ALPHA, s.blendDestination);
  gl.bindTexture(s.texture);
  gl.color(s.colour[0], s.colour[1], s.colour[2], s.colour[3]);
  gl.vertexPointer(2, square);
  gl.drawArrays(GL_TRIANGLE_FAN, 0, 4);
  gl.popMatrix();
}

Tiles tilesOf(const std::vector<PixelRect>& areas) {
  Tiles tiles;
  for (const PixelRect& a : areas) {
    for (int row = a.y0 / 64; row * 64 < a.y1; ++row) {
      for (int column = a.x0 / 64; column * 64 < a.x1; ++column) tiles.insert({column, row});
    }
  }
  return tiles;
}

// The tiles a frame of `next` redraws after a frame of `last`.
Tiles redrawn(const Scene& last, const Scene& next) {
  DrawStream gl;
  ChangedTiles tiles;
  for (const Scene* s : {&last, &next}) {
    record(gl, *s);
    tiles.begin(kSize, kSize);
    tiles.add(gl);
    if (s == &next) return tilesOf(tiles.finish(true));
    tiles.finish(false);
  }
  return {};
}

TEST(ChangedTiles, AFrameRedrawsTheTilesUnderWhatChangedAndNoOthers) {
  const Scene base;  // the square at 100..120 (widened: 98..122): tile (1, 1)
  struct Case {
    const char* what;
    Scene next;
    Tiles want;
  };
  std::vector<Case> cases;
  cases.push_back({"nothing changed", base, {}});
  Scene moved = base;
  moved.x = 180;  // 178..202: tiles (2, 1) and (3, 1)
  cases.push_back({"moved", moved, {{1, 1}, {2, 1}, {3, 1}}});
  Scene acrossARow = base;
  acrossARow.y = 60;  // 58..82: rows 0 and 1
  cases.push_back({"moved down over a tile edge", acrossARow, {{1, 0}, {1, 1}}});
  Scene recoloured = base;
  recoloured.colour[1] = 0.5f;
  cases.push_back({"recoloured", recoloured, {{1, 1}}});
  Scene fainter = base;
  fainter.colour[3] = 0.5f;
  cases.push_back({"fainter", fainter, {{1, 1}}});
  Scene added = base;
  added.blendDestination = GL_ONE;
  cases.push_back({"blended otherwise", added, {{1, 1}}});
  Scene textured = base;
  textured.texture = 7;
  cases.push_back({"another texture bound", textured, {{1, 1}}});
  Scene turned = base;
  turned.spin = 45;  // the corner stays; the square reaches x 86..114, y 100..128
  cases.push_back({"turned", turned, {{1, 1}, {1, 2}}});

  // A bar 130 long turned 45 degrees, from (70, 30) to about (162, 136):
  // its bounds reach nine tiles, its two triangles only those along it.
  Scene bar = base;
  bar.x = 70;
  bar.y = 30;
  bar.length = 130;
  bar.spin = 45;
  cases.push_back({"a long bar turned", bar, {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}}});

  for (const Case& c : cases) EXPECT_EQ(redrawn(base, c.next), c.want) << c.what;
}

TEST(ChangedTiles, WithoutTheLastPictureOrAtANewSizeEverythingIsRedrawn) {
  DrawStream gl;
  ChangedTiles tiles;
  record(gl, Scene{});
  auto frame = [&](int width, int height, bool lastValid) {
    tiles.begin(width, height);
    tiles.add(gl);
    return tiles.finish(lastValid);
  };
  const std::vector<PixelRect> whole{{0, 0, kSize, kSize}};
  EXPECT_EQ(frame(kSize, kSize, true), whole) << "the first frame";
  EXPECT_TRUE(frame(kSize, kSize, true).empty());
  EXPECT_EQ(frame(kSize, kSize, false), whole) << "the kept picture was lost";
  // 200 high: rows are cut from the top, so the lowest row starts below 0.
  const std::vector<PixelRect> smaller{{0, 0, kSize, 200}};
  EXPECT_EQ(frame(kSize, 200, true), smaller) << "a new size";
}

TEST(ChangedTiles, ManyScatteredChangesBecomeFewRectanglesThatNeverOverlap) {
  ChangedTiles tiles(64, 4);
  tiles.begin(640, 480);
  tiles.finish(false);
  tiles.begin(640, 480);
  // A chequer of changed tiles: 40 runs of one tile.
  for (int row = 0; row < 8; ++row) {
    for (int column = row % 2; column < 10; column += 2) {
      tiles.add({column * 64, 480 - (row + 1) * 64, column * 64 + 1, 480 - row * 64}, row * 10 + column);
    }
  }
  const std::vector<PixelRect> areas = tiles.finish(true);
  ASSERT_LE(areas.size(), 4u);
  for (std::size_t a = 0; a < areas.size(); ++a) {
    for (std::size_t b = a + 1; b < areas.size(); ++b) EXPECT_FALSE(areas[a].meets(areas[b]));
  }
  long long covered = 0;
  for (const PixelRect& a : areas) covered += static_cast<long long>(a.x1 - a.x0) * (a.y1 - a.y0);
  EXPECT_EQ(covered, 640 * 480) << "rows that do not line up end as one rectangle";
}

}  // namespace
