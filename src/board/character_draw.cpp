// The draw operations of the board pieces (fixed-function GL, client arrays).
// The caller has texturing, the vertex and texture-coordinate arrays and
// alpha blending on, and the panel sheet bound.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "board/block_rules.h"
#include "board/character.h"
#include "board/field.h"

namespace {

float mul(double a, double b) { return static_cast<float>(a * b); }

void drawFan(const std::uint16_t* indices) { glDrawElements(GL_TRIANGLE_FAN, 4, GL_UNSIGNED_SHORT, indices); }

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

}  // namespace

void Grid::draw() const {
  glPushMatrix();
  glTranslatef(x, y, z);
  glScalef(scale, scale, scale);
  glDrawElements(GL_LINE_LOOP, 4, GL_UNSIGNED_SHORT, indices.get());
  glPopMatrix();
}

void Panel::draw() const {
  glTexCoordPointer(2, GL_FLOAT, 0, texCoords.get());
  glPushMatrix();
  glTranslatef(static_cast<float>(static_cast<double>(x) + offsetX), static_cast<float>(static_cast<double>(y) + offsetY),
               static_cast<float>(static_cast<double>(z) + offsetZ));
  glScalef(scale, scale, scale);
  glColor4f(1, 1, 1, 0.95f);
  drawFan(indices.get());
  glPopMatrix();
}

void Block::draw() const {
  if (state == BlockState::Gone) return;
  const bool clearing = state == BlockState::Clearing;
  const float t = clearing ? unitClamp(static_cast<float>(timer / static_cast<double>(kClearingTicks))) : 0.0f;
  const std::uint16_t* fan = indices.get();

  glVertexPointer(3, GL_FLOAT, 0, vertices.get());
  glTexCoordPointer(2, GL_FLOAT, 0, texCoords.get());
  glPushMatrix();
  float drawX, drawY;
  blockDrawPosition(*this, drawX, drawY);
  glTranslatef(drawX, drawY, z);
  glScalef(scale, scale, scale);

  // Face: a bomb-hit block fades faster than a normal clear.
  const float fade = mul(1.0f - t, 1.0f - t);  // (1 - t)^2
  const float faceAlpha = bombHit ? static_cast<float>(std::max(static_cast<float>(fade - 0.2), 0.0f) / 0.8)
                                  : static_cast<float>(1 - std::max(static_cast<float>(t - 0.4), 0.0f) / 0.6);
  glColor4f(1, 1, 1, faceAlpha);
  drawFan(fan);

  if (clearing) {
    const float flash = mul(1 - std::fabs(static_cast<double>(t) - 0.2f) / 0.2f, 0.8f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    if (t < 0.4f) {
      glColor4f(1, 1, 1, flash);
      drawFan(fan);
    }
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (t < 0.4f) {
      glColor4f(1, 1, 1, mul(flash, 0.2f));
      drawFan(fan);
    }
    if (bombHit) {
      const float k = static_cast<float>(2 - static_cast<double>(fade));
      glPushMatrix();
      glScalef(k, k, 1);
      glColor4f(1, 1, 1, mul(0.6f, fade));
      drawFan(fan);
      glPopMatrix();
    }
    // The ring widens out of the block edge as it fades.
    float ring[8 * 3];
    ringShape(ring, std::max(mul(2, t), 1.0f), static_cast<float>(1 + static_cast<double>(mul(t, t))));
    glColor4f(mul(0.6f, colour[0]), mul(0.6f, colour[1]), mul(0.6f, colour[2]),
              static_cast<float>(1 - static_cast<double>(t)));
    glVertexPointer(3, GL_FLOAT, 0, ring);
    glDrawElements(GL_TRIANGLES, 24, GL_UNSIGNED_SHORT, ringIndices);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }

  if (state == BlockState::Active) {
    // The brief glow after a block is created or lands, as long as a clear:
    // brightest at tick 6.
    const float w = unitClamp(static_cast<float>(timer / static_cast<double>(kClearingTicks)));
    const float glow = std::max(mul(1 - std::fabs(static_cast<double>(w) - 0.2f) / 0.2f, 0.4f), 0.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(1, 1, 1, glow);
    drawFan(fan);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  glPopMatrix();
}

void PanelHolder::draw() const {
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, vertices.get());
  for (const List<Panel>* p = head->next.get(); p; p = p->next.get()) p->draw();

  // Flaps after every panel, all sharing the half-square mesh and the flap strip.
  glVertexPointer(3, GL_FLOAT, 0, flapMesh->vertices.get());
  glTexCoordPointer(2, GL_FLOAT, 0, texCoords.get());
  glColor4f(1, 1, 1, 1);
  for (const List<Panel>* panel = head->next.get(); panel; panel = panel->next.get()) {
    const Panel& p = *panel;
    if (p.hasFlap == 0) continue;
    glPushMatrix();
    // The bottom-right corner of the cell.
    glTranslatef(static_cast<float>(static_cast<double>(p.x) + p.scale + p.offsetX),
                 static_cast<float>(static_cast<double>(p.y) - p.scale + p.offsetY),
                 static_cast<float>(static_cast<double>(p.z) + p.offsetZ));
    glRotatef(p.flapAngle, 0, 0, 1);
    glScalef(mul(2, p.scale), mul(0.2f, p.scale), 0);
    glDrawElements(GL_TRIANGLE_FAN, 5, GL_UNSIGNED_SHORT, flapMesh->indices.get());
    glPopMatrix();
  }
}

void BlockHolder::draw() const {
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, vertices.get());
  for (const List<Block>* b = head->next.get(); b; b = b->next.get()) b->draw();
}
