// The HUD pass: level, next level-up, score, replay hints, frame rate.
#include <GL/gl.h>

#include <cstdio>

#include "render/stream/draw_stream.h"
#include "render/renderer.h"
#include "render/text.h"

namespace {

// A string that ends at x = right.
void drawRightAligned(DrawStream& gl, const char* text, int n, float right, float y, float size, std::uint32_t texture) {
  // The width is n glyphs of `size` each, worked out in double and narrowed once at the end.
  // "LEVEL" is 5 glyphs of 0.05, so with right = 0.95 it starts at x = 0.70.
  const float x = static_cast<float>(right - static_cast<double>(n) * size);
  drawText(gl, text, n, x, y, size, size, texture, false);
}

}  // namespace

void Renderer::drawHud(const Frame& frame) const {
  DrawStream& gl = draw();
  gl.enable(GL_TEXTURE_2D);
  gl.enableClientState(GL_TEXTURE_COORD_ARRAY);
  gl.color(1, 1, 1, 1);
  char text[kTextBuffer];

  if (frame.mode != FrameMode::Title) {
    drawRightAligned(gl, "LEVEL", 5, 0.95f, 0.27f, 0.05f, fontTextureSharp);
    // The %2d pads a one-digit level to two glyphs, so its digit stays in the right column.
    // snprintf gives the length the whole text needs, so it goes through formattedLength with the
    // buffer's size.
    int n = formattedLength(std::snprintf(text, sizeof text, "%2d", frame.level), kTextBuffer);
    drawRightAligned(gl, text, n, 0.95f, 0.2f, 0.1f, fontTextureSharp);
    drawRightAligned(gl, "NEXT", 4, 0.95f, 0.07f, 0.05f, fontTextureSharp);
    n = formattedLength(std::snprintf(text, sizeof text, "%2d", frame.levelUpLeft), kTextBuffer);
    drawRightAligned(gl, text, n, 0.95f, 0.0f, 0.1f, fontTextureSharp);
  }

  drawRightAligned(gl, "SCORE", 5, 0.95f, 0.7f, 0.05f, fontTextureSharp);
  int n = formattedLength(std::snprintf(text, sizeof text, "%6d", frame.shownScore), kTextBuffer);
  // Placed from the left, yet it ends under the label: six glyphs of 0.12 from 0.23 reach 0.95. A
  // seventh digit would run on to 1.07, past the view's edge at 1.
  drawText(gl, text, n, 0.23f, 0.63f, 0.12f, 0.12f, fontTexture, false);

  if (frame.replaying) {
    drawText(gl, "CTRL:>>", 7, -0.82f, -0.62f, 0.05f, 0.05f, fontTextureSharp, false);
    drawText(gl, " ESC:BACK TO TITLE", 18, -0.82f, -0.7f, 0.05f, 0.05f, fontTextureSharp, false);
  }

  n = formattedLength(std::snprintf(text, sizeof text, " FPS%3d", frame.framesPerSecond), kTextBuffer);
  drawRightAligned(gl, text, n, 1.0f, -0.7f, 0.05f, fontTextureSharp);
}
