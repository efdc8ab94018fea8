#include "render/board_draw.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "board/block_rules.h"
#include "board/field.h"
#include "render/stream/draw_stream.h"

BoardMeshes::BoardMeshes()
    : square{1, 1, 0, -1, 1, 0, -1, -1, 0, 1, -1, 0},
      halfSquare{0, 1, 0, -1, 1, 0, -1, -1, 0, 0, -1, 0},
      outline{0, 1, 2, 3, 0},
      ring{0, 4, 5, 0, 5, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0},
      strips{} {
  for (int strip = 0; strip < kPanelSheetStrips; ++strip) stripCoordinates(strip, strips[strip]);
}

void stripCoordinates(int strip, float uv[4 * 2]) {
  // The 0.01 inset keeps the neighbouring strips from bleeding in.
  const float left = static_cast<float>((static_cast<float>(strip) + 0.01f) / static_cast<double>(kPanelSheetStrips));
  const float right = static_cast<float>((static_cast<float>(strip) + 0.99f) / static_cast<double>(kPanelSheetStrips));
  const float corners[8] = {right, 0, left, 0, left, 1, right, 1};
  for (int i = 0; i < 8; ++i) uv[i] = corners[i];
}

void ringShape(float vertices[8 * 3], float inner, float outer) {
  const float corners[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  for (int i = 0; i < 4; ++i) {
    float* in = &vertices[3 * i];
    float* out = &vertices[3 * (i + 4)];
    in[0] = corners[i][0] * inner;
    in[1] = corners[i][1] * inner;
    in[2] = 0;
    out[0] = corners[i][0] * outer;
    out[1] = corners[i][1] * outer;
    out[2] = 0;
  }
}

int blockStrip(const Block& block) { return block.bomb ? kStripBomb : block.colourKind + kStripFirstKind; }

void blockColour(const Block& block, float colour[4]) {
  const int kind = block.colourKind;
  const bool known = kind >= 0 && kind < kKindCount;
  for (int c = 0; c < 3; ++c) colour[c] = known ? static_cast<float>(kKindColours[kind][c]) : 0.0f;
  colour[3] = known ? 1.0f : 0.0f;
}

namespace {

float mul(double a, double b) { return static_cast<float>(a * b); }

void drawFan(DrawStream& gl, const std::uint16_t* indices) { gl.drawElements(GL_TRIANGLE_FAN, 4, indices); }

// Position at which a block is drawn: left of the lift it is still on it,
// rising as it approaches.
void blockDrawPosition(const Block& block, float& x, float& y) {
  if (block.x <= kLiftX) {
    x = kLiftX;
    y = static_cast<float>(static_cast<double>(block.y) + (static_cast<double>(block.x) - kLiftX));
  } else {
    x = block.x;
    y = block.y;
  }
}

float unitClamp(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

// The cell's face, with the square's vertices current.
void drawPanel(DrawStream& gl, const BoardMeshes& meshes, const Panel& panel) {
  gl.texCoordPointer(meshes.strips[panel.row == 0 ? kStripTopRow : kStripCell]);
  gl.pushMatrix();
  gl.translate(static_cast<float>(static_cast<double>(panel.x) + panel.offsetX), panel.y, 0);
  gl.scale(panel.scale, panel.scale, panel.scale);
  gl.color(1, 1, 1, 0.95f);
  drawFan(gl, meshes.outline);
  gl.popMatrix();
}

}  // namespace

void drawBlock(DrawStream& gl, const BoardMeshes& meshes, const Block& block) {
  if (block.state == BlockState::Gone) return;
  const bool clearing = block.state == BlockState::Clearing;
  const float t = clearing ? unitClamp(static_cast<float>(block.timer / static_cast<double>(kClearingTicks))) : 0.0f;
  const std::uint16_t* fan = meshes.outline;

  gl.vertexPointer(3, meshes.square);
  // A kind the sheet has no strip for gets the place the strips' spacing gives it.
  const int strip = blockStrip(block);
  float offSheet[4 * 2];
  if (strip < 0 || strip >= kPanelSheetStrips) stripCoordinates(strip, offSheet);
  gl.texCoordPointer(strip < 0 || strip >= kPanelSheetStrips ? offSheet : meshes.strips[strip]);
  gl.pushMatrix();
  float drawX, drawY;
  blockDrawPosition(block, drawX, drawY);
  gl.translate(drawX, drawY, 0);
  gl.scale(block.scale, block.scale, block.scale);

  // Face: a bomb-hit block fades faster than a normal clear.
  const float fade = mul(1.0f - t, 1.0f - t);  // (1 - t)^2
  const float faceAlpha = block.bombHit ? static_cast<float>(std::max(static_cast<float>(fade - 0.2), 0.0f) / 0.8)
                                  : static_cast<float>(1 - std::max(static_cast<float>(t - 0.4), 0.0f) / 0.6);
  gl.color(1, 1, 1, faceAlpha);
  drawFan(gl, fan);

  if (clearing) {
    const float flash = mul(1 - std::fabs(static_cast<double>(t) - 0.2f) / 0.2f, 0.8f);
    gl.blendFunc(GL_SRC_ALPHA, GL_ONE);
    if (t < 0.4f) {
      gl.color(1, 1, 1, flash);
      drawFan(gl, fan);
    }
    gl.disable(GL_TEXTURE_2D);
    gl.disableClientState(GL_TEXTURE_COORD_ARRAY);
    if (t < 0.4f) {
      gl.color(1, 1, 1, mul(flash, 0.2f));
      drawFan(gl, fan);
    }
    if (block.bombHit) {
      const float k = static_cast<float>(2 - static_cast<double>(fade));
      gl.pushMatrix();
      gl.scale(k, k, 1);
      gl.color(1, 1, 1, mul(0.6f, fade));
      drawFan(gl, fan);
      gl.popMatrix();
    }
    // The ring widens out of the block edge as it fades.
    float ring[8 * 3];
    ringShape(ring, std::max(mul(2, t), 1.0f), static_cast<float>(1 + static_cast<double>(mul(t, t))));
    float colour[4];
    blockColour(block, colour);
    gl.color(mul(0.6f, colour[0]), mul(0.6f, colour[1]), mul(0.6f, colour[2]),
             static_cast<float>(1 - static_cast<double>(t)));
    gl.vertexPointer(3, ring);
    gl.drawElements(GL_TRIANGLES, 24, meshes.ring);
    gl.enable(GL_TEXTURE_2D);
    gl.enableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }

  if (block.state == BlockState::Active) {
    // The brief glow after a block is created or lands, as long as a clear:
    // brightest at tick 6.
    const float w = unitClamp(static_cast<float>(block.timer / static_cast<double>(kClearingTicks)));
    const float glow = std::max(mul(1 - std::fabs(static_cast<double>(w) - 0.2f) / 0.2f, 0.4f), 0.0f);
    // Most blocks have long stopped glowing. A glow of alpha 0 adds to no
    // pixel, and the face just drawn has its shape, so a software rasteriser
    // takes the same path for every tile without it: skipping it keeps every
    // pixel and saves a draw, its fragments and two blend changes a block.
    if (glow > 0) {
      gl.blendFunc(GL_SRC_ALPHA, GL_ONE);
      gl.color(1, 1, 1, glow);
      drawFan(gl, fan);
      gl.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
  }
  gl.popMatrix();
}

void drawPanels(DrawStream& gl, const BoardMeshes& meshes, const std::vector<Panel>& cells) {
  gl.enableClientState(GL_VERTEX_ARRAY);
  gl.vertexPointer(3, meshes.square);
  for (const Panel& p : cells) drawPanel(gl, meshes, p);

  // Flaps after every cell, all sharing the half-square mesh and the flap strip.
  gl.vertexPointer(3, meshes.halfSquare);
  gl.texCoordPointer(meshes.strips[kStripFlap]);
  gl.color(1, 1, 1, 1);
  for (const Panel& p : cells) {
    if (!p.hasFlap) continue;
    gl.pushMatrix();
    // The bottom-right corner of the cell.
    gl.translate(static_cast<float>(static_cast<double>(p.x) + p.scale + p.offsetX),
                 static_cast<float>(static_cast<double>(p.y) - p.scale), 0);
    gl.rotate(p.flapAngle, 0, 0, 1);
    gl.scale(mul(2, p.scale), mul(0.2f, p.scale), 0);
    gl.drawElements(GL_TRIANGLE_FAN, 5, meshes.outline);
    gl.popMatrix();
  }
}

void drawBlocks(DrawStream& gl, const BoardMeshes& meshes, const std::vector<Block>& blocks) {
  gl.enableClientState(GL_VERTEX_ARRAY);
  gl.vertexPointer(3, meshes.square);
  for (const Block& b : blocks) drawBlock(gl, meshes, b);
}
