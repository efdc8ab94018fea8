// The HUD pass: level, next level-up, score, replay hints, frame rate.
#include <GL/gl.h>

#include <cstdio>

#include "game/game.h"
#include "game/shell.h"
#include "render/renderer.h"
#include "render/text.h"

namespace {

// A string that ends at x = right.
void drawRightAligned(const char* text, int n, float right, float y, float size, std::uint32_t texture) {
  const float x = static_cast<float>(right - static_cast<double>(n) * size);
  drawText(text, n, x, y, size, size, texture, false);
}

}  // namespace

void Renderer::drawHud(const Game& game) {
  glEnable(GL_TEXTURE_2D);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glColor4f(1, 1, 1, 1);
  char text[kTextBuffer];

  if (game.mode != GameMode::Title) {
    drawRightAligned("LEVEL", 5, 0.95f, 0.27f, 0.05f, fontTextureSharp);
    int n = formattedLength(std::snprintf(text, sizeof text, "%2d", game.level), kTextBuffer);
    drawRightAligned(text, n, 0.95f, 0.2f, 0.1f, fontTextureSharp);
    drawRightAligned("NEXT", 4, 0.95f, 0.07f, 0.05f, fontTextureSharp);
    const long long left = static_cast<long long>(game.nextLevelAt) - game.cleared;
    n = formattedLength(std::snprintf(text, sizeof text, "%2lld", left < 1 ? 0 : left), kTextBuffer);
    drawRightAligned(text, n, 0.95f, 0.0f, 0.1f, fontTextureSharp);
  }

  drawRightAligned("SCORE", 5, 0.95f, 0.7f, 0.05f, fontTextureSharp);
  int n = formattedLength(std::snprintf(text, sizeof text, "%6d", game.shownScore), kTextBuffer);
  drawText(text, n, 0.23f, 0.63f, 0.12f, 0.12f, fontTexture, false);

  if (game.replaying) {
    drawText("CTRL:>>", 7, -0.82f, -0.62f, 0.05f, 0.05f, fontTextureSharp, false);
    drawText(" ESC:BACK TO TITLE", 18, -0.82f, -0.7f, 0.05f, 0.05f, fontTextureSharp, false);
  }

  n = formattedLength(std::snprintf(text, sizeof text, " FPS%3d", framesPerSecond), kTextBuffer);
  drawRightAligned(text, n, 1.0f, -0.7f, 0.05f, fontTextureSharp);
}
