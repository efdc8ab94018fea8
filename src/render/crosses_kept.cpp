// The passes over the crosses, and the frames that copy them: at the title
// or in a pause everything but the two turning crosses holds still, so the
// whole picture is kept as it is under no cross, under cross A alone and
// under cross B alone, and a frame copies the first and then each cross's
// own pixels from the others. The pixels are those of the frame drawn
// whole: each kept picture is drawn as the frame is, batch by batch, with a
// cross's colour blended over the whole view in the crosses' batch, and a
// pixel of the frame depends on nothing but the layers over it.
#include <GL/gl.h>

#include <algorithm>

#include "render/board_draw.h"
#include "render/cross_geometry.h"
#include "render/draw_digest.h"
#include "render/stream/draw_stream.h"
#include "render/layer_cache.h"
#include "render/renderer.h"
#include "shared/view.h"

namespace {

// A triangle over the whole view, of no rectangle's shape: the rasteriser
// fills it on the same path as the crosses.
constexpr float kOverTheView[3 * 3] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};

// Two pixels, in view units (the view is clientWidth pixels 2 units wide):
// crosses this far apart share no pixel however their edges are rounded.
constexpr double kApart = 2 * 2.0 / clientWidth;

}  // namespace

void Renderer::drawBoard(const Frame& frame) const {
  DrawStream& gl = draw();
  // Board units mapped by the field's zoom around its view centre.
  gl.color(0, 0, 0, 1);
  if (!frame.board) {
    gl.bindTexture(panelTexture);
    return;
  }
  const Board& board = *frame.board;
  gl.scale(board.field.zoom, board.field.zoom, 1);
  gl.translate(-board.field.viewX, -board.field.viewY, 0);
  gl.bindTexture(panelTexture);
  if (frame.mode != FrameMode::Title) drawPanels(gl, boardMeshes, board.cells);
  drawBlocks(gl, boardMeshes, board.blocks);
}

void Renderer::drawOverCrosses(const Frame& frame) const {
  drawBoardBands(frame);
  drawHud(frame);
  drawBoard(frame);
  drawOverlay(frame);
}

bool Renderer::drawFromPicturesUnderCrosses(const Frame& frame, const platform::ViewRect& view,
                                           bool upsideDown) const {
  // A run in play changes every frame: its drawing is not even digested,
  // and the pictures' memory (a frame's worth each) is given back until a
  // pause or the title wants them again.
  if (frame.mode == FrameMode::Play && !frame.paused && !frame.pauseMenu.shown && !frame.help && !frame.options.shown) {
    for (const auto& kept : underCrosses_) kept->release();
    return false;
  }
  CrossPlacement crosses[2];
  crossPlacements(frame, spinAngle, crosses);
  // What is drawn over the crosses, as a digest of its drawing; with the
  // backdrop's theme and flash, the crosses' alphas and the orientation.
  DrawDigest digest;
  DrawStream* const drawing = drawTo_;
  drawTo_ = &digest;
  drawOverCrosses(frame);
  drawTo_ = drawing;
  LayerKey key = backdropKey(upsideDown);
  key.push_back(static_cast<std::uint32_t>(digest.digest()));
  key.push_back(static_cast<std::uint32_t>(digest.digest() >> 32));
  for (const CrossPlacement& cross : crosses) addToKey(key, cross.alpha);

  LayerUse use = LayerUse::Copy;
  for (const auto& kept : underCrosses_) use = std::min(use, kept->use(key));
  // Where the crosses may meet, a pixel could lie under both: drawn whole.
  if (use == LayerUse::Draw || !crossesApart(crosses[0], crosses[1], kApart)) return false;

  DrawStream& gl = draw();
  if (use == LayerUse::Keep) {
    for (int under = 0; under < 3; ++under) {
      if (!underCrosses_[under]->begin(upsideDown)) {
        startFrameState(view);  // for the whole frame, as if none had been kept
        return false;
      }
      startFrameState(view);
      drawGradientAndScanlines();
      gl.flush();
      gl.enable(GL_BLEND);
      gl.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      gl.enableClientState(GL_VERTEX_ARRAY);
      if (under > 0) {
        gl.vertexPointer(3, kOverTheView);
        gl.color(1, 1, 1, crosses[under - 1].alpha);
        gl.drawArrays(GL_TRIANGLES, 0, 3);
        gl.flush();
      }
      // The state the crosses leave.
      gl.vertexPointer(3, crossMesh.vertices.data());
      gl.color(1, 1, 1, crosses[1].alpha);
      drawOverCrosses(frame);
      gl.flush();
      underCrosses_[under]->end();
    }
    startFrameState(view);
  }
  underCrosses_[0]->copy();
  gl.disable(GL_BLEND);
  gl.disable(GL_ALPHA_TEST);
  gl.enable(GL_TEXTURE_2D);
  gl.enableClientState(GL_VERTEX_ARRAY);
  gl.enableClientState(GL_TEXTURE_COORD_ARRAY);
  gl.color(1, 1, 1, 1);
  copyCross(crosses[0], underCrosses_[1]->texture());
  copyCross(crosses[1], underCrosses_[2]->texture());
  gl.disableClientState(GL_TEXTURE_COORD_ARRAY);
  gl.disable(GL_TEXTURE_2D);
  gl.enable(GL_ALPHA_TEST);
  ++framesFromKeptPictures_;
  return true;
}

void Renderer::copyCross(const CrossPlacement& cross, std::uint32_t texture) const {
  DrawStream& gl = draw();
  // Each vertex samples the kept picture where it lands: x -1..1 across
  // the texture, view y H/W at its first row, -H/W at its last. Nearest
  // texels at pixel centres, so rounding far below half a texel changes
  // nothing.
  float texCoords[14 * 2];
  const double halfHeight = static_cast<double>(clientHeight) / clientWidth;
  for (int i = 0; i < 14; ++i) {
    double placed[2];
    placeCrossVertex(cross, &crossMesh.vertices[3 * i], placed);
    texCoords[2 * i] = static_cast<float>(0.5 + placed[0] / 2);
    texCoords[2 * i + 1] = static_cast<float>(0.5 - placed[1] / (2 * halfHeight));
  }
  gl.bindTexture(texture);
  gl.vertexPointer(3, crossMesh.vertices.data());
  gl.texCoordPointer(texCoords);
  gl.pushMatrix();
  gl.translate(cross.x, cross.y, 0);
  gl.rotate(cross.degrees, 0, 0, 1);
  gl.scale(cross.size, cross.size, 1);
  gl.drawArrays(GL_TRIANGLE_FAN, 0, 14);
  gl.popMatrix();
}
