// The "how to play" screen (F1): a page at a time, in the game's own font
// on an opaque ground, each with a picture of the pieces it speaks of drawn
// from the panel sheet and the renderer's own meshes.
#include <GL/gl.h>

#include <algorithm>

#include "render/help_screen_pages.h"
#include "render/stream/draw_stream.h"
#include "render/renderer.h"
#include "render/text.h"

namespace {

// The ground: opaque, so that nothing of the title or the run reads
// through, a little blue so that it is the game's and no black screen.
constexpr float kGround[3] = {0.06f, 0.07f, 0.12f};

// The picture's band across the page, view units: the tile size of a cell
// and the band's top edge.
constexpr float kTile = 0.075f;
constexpr float kPictureTop = 0.47f;

// Panel sheet strips (of 9): the top row's cell, another cell, the flap
// bar, the first block kind, the bomb.
constexpr int kTopCell = 0;
constexpr int kCell = 1;
constexpr int kFlapBar = 2;
constexpr int kFirstKind = 3;
constexpr int kBomb = 8;

float lineTop(int line) {
  return static_cast<float>(kHelpFirstTop - static_cast<double>(kHelpLineStep) * line);
}

// Draws on the stream with texturing and both arrays on.
class HelpPicture {
 public:
  HelpPicture(DrawStream& gl, std::uint32_t panel) : gl_(gl), panel_(panel) {}

  // A piece of strip `strip` with its top-left corner at (x, y), `w` x `h`.
  void strip(int strip, float x, float y, float w = kTile, float h = kTile) const {
    const float u0 = static_cast<float>(strip / 9.0), u1 = static_cast<float>((strip + 1) / 9.0);
    const float p[8] = {x, y, x + w, y, x + w, y - h, x, y - h};
    const float t[8] = {u0, 0, u1, 0, u1, 1, u0, 1};
    gl_.color(1, 1, 1, 1);
    gl_.bindTexture(panel_);
    gl_.vertexPointer(2, p);
    gl_.texCoordPointer(t);
    gl_.drawArrays(GL_TRIANGLE_FAN, 0, 4);
  }
  // A plain rectangle in (r, g, b, a).
  void box(float x, float y, float w, float h, float r, float g, float b, float a = 1) const {
    gl_.disableClientState(GL_TEXTURE_COORD_ARRAY);
    gl_.disable(GL_TEXTURE_2D);
    const float p[8] = {x, y, x + w, y, x + w, y - h, x, y - h};
    gl_.color(r, g, b, a);
    gl_.vertexPointer(2, p);
    gl_.drawArrays(GL_TRIANGLE_FAN, 0, 4);
    gl_.enable(GL_TEXTURE_2D);
    gl_.enableClientState(GL_TEXTURE_COORD_ARRAY);
    gl_.color(1, 1, 1, 1);
  }
  // The top row of `cells` cells from x with their flaps shut under them.
  void topRow(float x, int cells, bool shut) const {
    for (int c = 0; c < cells; ++c) {
      const float cx = x + kTile * static_cast<float>(c);
      strip(kTopCell, cx, kPictureTop);
      if (shut) strip(kFlapBar, cx, kPictureTop - kTile, kTile, kTile * 0.12f);
    }
  }

 private:
  DrawStream& gl_;
  std::uint32_t panel_;
};

}  // namespace

void Renderer::drawGround() const {
  // Unblended: a blend at full alpha may still round by what lies under it.
  DrawStream& gl = draw();
  gl.disable(GL_BLEND);
  gl.color(kGround[0], kGround[1], kGround[2], 1);
  drawBox(-1, 0.75f, 1, -0.75f);
  gl.enable(GL_BLEND);
}

void Renderer::drawHelp(const FrameGuide& guide) const {
  DrawStream& gl = draw();
  drawGround();

  const int shown = std::clamp(guide.helpPage, 0, kHelpPages - 1);
  const HelpPage page = helpPage(shown, guide.keys);
  gl.color(1, 1, 1, 1);
  drawText(gl, "HOW TO PLAY", 11, 0, 0.67f, 0.07f, 0.07f, fontTexture, true);
  gl.color(1.0f, 0.85f, 0.3f, 1);
  drawText(gl, page.title.data(), static_cast<int>(page.title.size()), 0, 0.565f, 0.05f, 0.05f, fontTextureSharp,
           true);
  gl.color(1, 1, 1, 1);
  for (std::size_t i = 0; i < page.lines.size(); ++i) {
    const std::string& line = page.lines[i];
    drawText(gl, line.data(), static_cast<int>(line.size()), kHelpTextLeft, lineTop(static_cast<int>(i)), kHelpGlyph,
             kHelpGlyph, fontTextureSharp, false);
  }
  gl.color(0.7f, 0.7f, 0.7f, 1);
  const char* footer = helpFooter();
  int n = 0;
  while (footer[n] != '\0') ++n;
  drawText(gl, footer, n, 0, -0.66f, 0.042f, 0.042f, fontTextureSharp, true);

  // The picture of the page's pieces, across the band under its title.
  const HelpPicture picture(gl, panelTexture);
  const float below = kPictureTop - kTile;  // the top edge of the row under the top row
  switch (shown) {
    case 0: {
      // The lift with a block rising, the top row with a block sliding over
      // shut flaps, and three of a kind touching in the columns.
      picture.box(-0.62f, kPictureTop, kTile, kTile * 2.6f, 0.3f, 0.3f, 0.3f, 0.8f);
      picture.strip(kFirstKind + 1, -0.62f, kPictureTop - kTile * 1.4f);
      picture.topRow(-0.45f, 4, true);
      picture.strip(kFirstKind, -0.45f + kTile, kPictureTop);
      for (int k = 0; k < 3; ++k) picture.strip(kFirstKind + 2, 0.2f + kTile * static_cast<float>(k), below);
      picture.strip(kCell, 0.2f, kPictureTop);
      picture.strip(kCell, 0.2f + kTile, kPictureTop);
      picture.strip(kCell, 0.2f + 2 * kTile, kPictureTop);
      break;
    }
    case 1: {
      // Held: the flaps shut and the block waits on top. Let go: the flaps
      // hang open and the block drops into the column.
      picture.topRow(-0.5f, 3, true);
      picture.strip(kFirstKind, -0.5f + kTile, kPictureTop);
      picture.topRow(0.2f, 3, false);
      picture.strip(kFirstKind, 0.2f + kTile, below - kTile * 0.3f);
      drawText(gl, "HELD", 4, -0.5f + kTile * 1.5f, below - kTile * 0.75f, 0.04f, 0.04f, fontTextureSharp, true);
      drawText(gl, "LET GO", 6, 0.2f + kTile * 1.5f, below - kTile * 1.8f + 0.02f, 0.04f, 0.04f, fontTextureSharp,
               true);
      break;
    }
    case 2: {
      // Three of a kind, a chain's count with its time bar, a bomb.
      for (int k = 0; k < 3; ++k) picture.strip(kFirstKind + 1, -0.7f + kTile * static_cast<float>(k), below);
      drawText(gl, " 2 CHAIN", 8, -0.12f, kPictureTop - 0.02f, 0.05f, 0.05f, fontTextureSharp, false);
      picture.box(-0.07f, kPictureTop - 0.1f, 0.2f, 0.04f, 0.2f, 0.5f, 0.9f, 0.95f);
      picture.strip(kBomb, 0.5f, below);
      picture.strip(kFirstKind, 0.5f + kTile, below);
      picture.strip(kFirstKind, 0.5f - kTile, below);
      break;
    }
    default: {
      // The gauge cool and near full, and a column filled to the top.
      picture.box(-0.6f, kPictureTop, 0.03f, kTile * 2.4f, 0, 0, 0, 0.6f);
      picture.box(-0.6f, kPictureTop - kTile * 1.8f, 0.03f, kTile * 0.6f, 0.3f, 0.6f, 1.0f);
      picture.box(-0.45f, kPictureTop, 0.03f, kTile * 2.4f, 0, 0, 0, 0.6f);
      picture.box(-0.45f, kPictureTop - kTile * 0.2f, 0.03f, kTile * 2.2f, 0.95f, 0.45f, 0.15f);
      drawText(gl, "OVERHEAT", 8, -0.1f, kPictureTop - 0.05f, 0.05f, 0.05f, fontTextureSharp, false);
      for (int r = 0; r < 3; ++r) {
        picture.strip(kFirstKind + r % 3, 0.45f, kPictureTop - kTile * static_cast<float>(r) + 0.02f, kTile * 0.8f,
                      kTile * 0.8f);
      }
      break;
    }
  }
  gl.color(1, 1, 1, 1);
}
