// The "how to play" screen (F1): the one control and what follows from it,
// in the game's own font, with the pieces it speaks of from the panel sheet.
#include <GL/gl.h>

#include <cstring>

#include "render/stream/draw_stream.h"
#include "render/renderer.h"
#include "render/text.h"

namespace {

// Every line fits one drawText call (kTextMaxGlyphs). The font has no
// comma, and its "-" shows the arrows and its "~" the action key.
constexpr const char* kHelpLines[] = {
    "~ THE ACTION: SPACE Z ENTER OR THE MOUSE",
    "HELD: THE FLAPS SHUT. BLOCKS WAIT ON TOP",
    "LET GO: THE FLAPS OPEN. THE BLOCKS DROP",
    "BLOCKS RISE UP THE LIFT ON THE LEFT",
    "AND SLIDE RIGHT ALONG THE TOP ROW",
    "THREE OF A KIND TOUCHING CLEAR",
    "CLEAR AGAIN BEFORE THE CHAIN TIMER ENDS",
    "FOR A CHAIN: EVERY LINK SCORES MORE",
    "A BOMB BLASTS ITS ROW COLUMN AND CORNERS",
    "WHEN A BLOCK LANDS ON IT",
    "SHUT FLAPS HEAT THE GAUGE. WAITING BLOCKS",
    "HEAT IT FASTER. FULL: OVERHEAT OPENS ALL",
    "CLEARS RAISE THE LEVEL: FASTER BLOCKS",
    "MORE KINDS AND A WIDER BOARD",
    "A FULL FIELD FOR TWO SECONDS: GAME OVER",
    "- MENU   ESC TITLE   CTRL FAST REPLAY",
    "P PAUSE  M MUTE  F11 SCREEN  F2 OPTIONS",
    "PAD: A OR START ~   DPAD OR STICK -",
    "B OR BACK ESC   RB FAST REPLAY",
    "F1 OR ESC: BACK",
};
constexpr int kHelpLineCount = sizeof kHelpLines / sizeof kHelpLines[0];

// View units: the text's left edge, its glyph size, the first line's top
// edge and the step between lines; pictures stand in the gutter left of it.
constexpr float kTextLeft = -0.8f;
constexpr float kGlyph = 0.042f;
constexpr float kFirstTop = 0.58f;
constexpr float kLineStep = 0.062f;
constexpr float kTile = 0.048f;

float lineTop(int line) { return static_cast<float>(kFirstTop - static_cast<double>(kLineStep) * line); }

// One square of the panel sheet's strip `strip` (of 9), its top-left corner
// at (x, y); texturing and both arrays on.
void drawStripTile(DrawStream& gl, std::uint32_t panelTexture, int strip, float x, float y) {
  const float u0 = static_cast<float>(strip / 9.0), u1 = static_cast<float>((strip + 1) / 9.0);
  const float p[8] = {x, y, x + kTile, y, x + kTile, y - kTile, x, y - kTile};
  const float t[8] = {u0, 0, u1, 0, u1, 1, u0, 1};
  gl.bindTexture(panelTexture);
  gl.vertexPointer(2, p);
  gl.texCoordPointer(t);
  gl.drawArrays(GL_TRIANGLE_FAN, 0, 4);
}

}  // namespace

void Renderer::drawHelp() const {
  DrawStream& gl = draw();
  drawVeil(0.85f);

  gl.color(1, 1, 1, 1);
  drawText(gl, "HOW TO PLAY", 11, 0, 0.67f, 0.07f, 0.07f, fontTexture, true);
  for (int i = 0; i < kHelpLineCount; ++i) {
    const int n = static_cast<int>(std::strlen(kHelpLines[i]));
    drawText(gl, kHelpLines[i], n, kTextLeft, lineTop(i), kGlyph, kGlyph, fontTextureSharp, false);
  }

  // The pieces beside the lines that speak of them: the flap bar (held),
  // three blocks of a kind, a bomb.
  const float gutter = kTextLeft - 0.03f - kTile;
  drawStripTile(gl, panelTexture, 2, gutter, lineTop(1));
  for (int k = 0; k < 3; ++k) {
    drawStripTile(gl, panelTexture, 3, static_cast<float>(gutter - static_cast<double>(kTile) * (2 - k)), lineTop(5));
  }
  drawStripTile(gl, panelTexture, 8, gutter, lineTop(8));

  // The chain timer's bar, as the chain display draws it.
  gl.disableClientState(GL_TEXTURE_COORD_ARRAY);
  gl.disable(GL_TEXTURE_2D);
  const float top = lineTop(6) - 0.012f;
  const float bar[8] = {gutter - kTile, top, gutter + kTile, top, gutter + kTile, top - 0.02f, gutter - kTile,
                        top - 0.02f};
  gl.color(0.2f, 0.5f, 0.9f, 0.95f);
  gl.vertexPointer(2, bar);
  gl.drawArrays(GL_TRIANGLE_FAN, 0, 4);
  gl.enable(GL_TEXTURE_2D);
  gl.enableClientState(GL_TEXTURE_COORD_ARRAY);
  gl.color(1, 1, 1, 1);
}
