// The window's own words over the picture: how to play for a newcomer, the
// record and the way back at GAME OVER, the mute sign.
#include <GL/gl.h>

#include "render/stream/draw_stream.h"
#include "render/overlay_layout.h"
#include "render/renderer.h"
#include "render/text.h"

namespace {

// The backing behind the window's words: dark enough that white reads over
// any backdrop or block, light enough that the picture shows around them.
constexpr float kBackingAlpha = 0.7f;

// Half a glyph of backing around a line.
constexpr float kLineMargin = 0.5f;

void drawLine(DrawStream& gl, const std::string& text, float x, float y, float glyph, std::uint32_t texture) {
  drawText(gl, text.data(), static_cast<int>(text.size()), x, y, glyph, glyph, texture, true);
}

}  // namespace

void Renderer::drawBox(float left, float top, float right, float bottom) const {
  DrawStream& gl = draw();
  gl.disableClientState(GL_TEXTURE_COORD_ARRAY);
  gl.disable(GL_TEXTURE_2D);
  const float p[8] = {left, top, right, top, right, bottom, left, bottom};
  gl.vertexPointer(2, p);
  gl.drawArrays(GL_TRIANGLE_FAN, 0, 4);
  gl.enable(GL_TEXTURE_2D);
  gl.enableClientState(GL_TEXTURE_COORD_ARRAY);
}

void Renderer::drawTeaching(const FrameGuide& guide) const {
  DrawStream& gl = draw();
  const TeachingPrompt prompt = teachingPrompt(guide.keys[0]);
  gl.color(0, 0, 0, kBackingAlpha);
  drawBox(prompt.box.left, prompt.box.top, prompt.box.right, prompt.box.bottom);
  gl.color(1, 1, 1, 1);
  for (int i = 0; i < 2; ++i) drawLine(gl, prompt.lines[i], prompt.centreX, prompt.lineY[i], prompt.glyph, fontTextureSharp);
}

void Renderer::drawGameOverGuide(const FrameGuide& guide) const {
  DrawStream& gl = draw();
  const auto backed = [&](const CentredLine& line, float r, float g, float b) {
    const float half = static_cast<float>(line.text.size()) * line.glyph / 2 + line.glyph * kLineMargin;
    const float high = line.glyph * (0.5f + kLineMargin);
    gl.color(0, 0, 0, kBackingAlpha);
    drawBox(-half, line.y + high, half, line.y - high);
    gl.color(r, g, b, 1);
    drawLine(gl, line.text, 0, line.y, line.glyph, fontTextureSharp);
  };
  // Gold, as a first place deserves: the one line on the screen in colour.
  if (guide.recordRank >= 0) backed(recordLine(guide.recordRank), 1.0f, 0.85f, 0.3f);
  if (guide.titleKeyShown) backed(titleKeyLine(guide.keys[0]), 1, 1, 1);
  gl.color(1, 1, 1, 1);
}

void Renderer::drawMuteSign() const {
  DrawStream& gl = draw();
  // A loudspeaker struck through, left of the frame rate at the foot of the
  // view: its body, its cone and the two strokes of a cross.
  gl.disableClientState(GL_TEXTURE_COORD_ARRAY);
  gl.disable(GL_TEXTURE_2D);
  gl.color(0, 0, 0, kBackingAlpha);
  const float back[8] = {0.47f, -0.675f, 0.615f, -0.675f, 0.615f, -0.745f, 0.47f, -0.745f};
  gl.vertexPointer(2, back);
  gl.drawArrays(GL_TRIANGLE_FAN, 0, 4);
  gl.color(1, 1, 1, 1);
  const float body[8] = {0.485f, -0.695f, 0.505f, -0.695f, 0.505f, -0.725f, 0.485f, -0.725f};
  gl.vertexPointer(2, body);
  gl.drawArrays(GL_TRIANGLE_FAN, 0, 4);
  const float cone[8] = {0.505f, -0.695f, 0.535f, -0.68f, 0.535f, -0.74f, 0.505f, -0.725f};
  gl.vertexPointer(2, cone);
  gl.drawArrays(GL_TRIANGLE_FAN, 0, 4);
  gl.color(1.0f, 0.35f, 0.3f, 1);
  const float strokeA[8] = {0.55f, -0.69f, 0.562f, -0.69f, 0.6f, -0.73f, 0.588f, -0.73f};
  const float strokeB[8] = {0.588f, -0.69f, 0.6f, -0.69f, 0.562f, -0.73f, 0.55f, -0.73f};
  for (const float* stroke : {strokeA, strokeB}) {
    gl.vertexPointer(2, stroke);
    gl.drawArrays(GL_TRIANGLE_FAN, 0, 4);
  }
  gl.color(1, 1, 1, 1);
  gl.enable(GL_TEXTURE_2D);
  gl.enableClientState(GL_TEXTURE_COORD_ARRAY);
}
