// The overlay pass: title veil and screen, chain display, messages.
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "render/player_lines.h"
#include "render/renderer.h"
#include "render/stream/draw_stream.h"
#include "render/text.h"
#include "shared/pause_menu_rows.h"

namespace {

int length(const char* text) {
  int n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

// Two half-black copies side by side under a white one, all centred.
void drawShadowed(DrawStream& gl, const char* text, float shadowY, float whiteY, float size, std::uint32_t texture) {
  // The black copies go first so that the white one covers them. The colour is white on return,
  // and callers draw their next line without setting it again.
  const int n = length(text);
  gl.color(0, 0, 0, 0.5f);
  drawText(gl, text, n, -0.01f, shadowY, size, size, texture, true);
  drawText(gl, text, n, 0.01f, shadowY, size, size, texture, true);
  gl.color(1, 1, 1, 1);
  drawText(gl, text, n, 0, whiteY, size, size, texture, true);
}

// Indexed by menu row, counted from 1, so entry 0 is a filler. Each label is padded to 15 letters:
// the rows are centred one by one, and equal lengths make them all begin at the same x.
constexpr const char* kMenuItems[kFrameMenuRows] = {"",         "GAME START     ", "HISCORE REPLAY ",
                                                    "END GAME       ", "LAST RUN REPLAY", "RESUME         "};
// Indexed by place from 0, with 3 standing for every later place. The trailing blank parts the
// suffix from a score that fills its six digits.
constexpr const char* kRankSuffix[4] = {"ST ", "ND ", "RD ", "TH "};

}  // namespace

// The alphas used here need blending on at entry: this method does not enable it itself, and turns
// it off at its end. Texturing is switched off for plain shapes and on again for text, so a block
// moved elsewhere must take its switches along.
void Renderer::drawOverlay(const Frame& frame) const {
  DrawStream& gl = draw();
  gl.loadIdentity();
  gl.disableClientState(GL_TEXTURE_COORD_ARRAY);
  gl.disable(GL_TEXTURE_2D);

  if (frame.mode == FrameMode::Title) {
    // The view darkens to half over the first second of the title screen.
    const float veil = static_cast<float>(std::min(frame.modeTicks, 60) / 60.0 * static_cast<double>(0.5f));
    gl.vertexPointer(3, screenQuad);
    gl.color(0, 0, 0, veil);
    gl.drawArrays(GL_TRIANGLE_FAN, 0, 4);
  }

  if (frame.chain != 0) {
    // Fully opaque until 30 ticks are left, then a straight fade: at 15 ticks f is 0.5, which
    // gives the cross behind the text an alpha of 0.075.
    const float f = std::min(static_cast<float>(frame.chainTime / 30.0), 1.0f);
    gl.pushMatrix();
    // GL applies these to the vertices in reverse: the mesh is scaled, then turned about its own
    // centre, then moved. With the move last in the code, it would circle the view's origin
    // instead.
    gl.translate(0.5f, 0.42f, 0);
    gl.rotate(-spinAngle, 0, 0, 1);
    gl.scale(0.1f, 0.1f, 1);
    gl.color(1, 1, 1, static_cast<float>(static_cast<double>(0.15f) * f));
    gl.vertexPointer(3, crossMesh.vertices.data());
    gl.drawArrays(GL_TRIANGLE_FAN, 0, 14);
    gl.popMatrix();

    gl.enableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.enable(GL_TEXTURE_2D);
    gl.color(1, 1, 1, f);
    char text[kTextBuffer];
    const int n = formattedLength(std::snprintf(text, sizeof text, "%2d CHAIN", frame.chain), kTextBuffer);
    drawText(gl, text, n, 0.47f, 0.45f, 0.06f, 0.06f, fontTextureSharp, false);
    gl.disableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.disable(GL_TEXTURE_2D);

    // Chain-time bar: 0.002 view units per tick left.
    gl.pushMatrix();
    // The length follows the ticks left, so 100 ticks scale the quad to 0.2 across.
    gl.translate(0.58f, 0.37f, 0);
    gl.scale(static_cast<float>(frame.chainTime * static_cast<double>(0.002f)), 0.02f, 1);
    gl.color(0.2f, 0.5f, 0.9f, 0.95f);
    gl.vertexPointer(3, barQuad);
    gl.drawArrays(GL_TRIANGLE_FAN, 0, 4);
    gl.popMatrix();
  }

  // Everything from here to the closing disables expects the font state to be on. Helpers that
  // draw plain shapes, such as drawVeil and drawMuteSign, therefore switch it back on before they
  // return.
  gl.enable(GL_TEXTURE_2D);
  gl.enableClientState(GL_TEXTURE_COORD_ARRAY);
  gl.color(1, 1, 1, 1);
  switch (frame.mode) {
    case FrameMode::Title:
      drawTitle(frame);
      break;
    case FrameMode::Play:
      if (frame.playTicks < 120) drawShadowed(gl, "START", 0, 0, 0.15f, fontTexture);
      break;
    case FrameMode::GameOver:
      drawShadowed(gl, "GAME OVER", -0.02f, 0, 0.15f, fontTexture);
      // Top left, across from the score: nothing else stands there.
      if (frame.notSaved) drawText(gl, "NOT SAVED", 9, -0.95f, 0.7f, 0.06f, 0.06f, fontTextureSharp, false);
      // Leaves the colour white, which drawLeagueLine relies on, as it sets none.
      drawGameOverGuide(frame.guide);
      drawLeagueLine(gl, frame.league, fontTextureSharp);
      break;
  }
  if (frame.guide.teach) drawTeaching(frame.guide);

  // A run that ends in a lock-out leaves the count where it stopped (it runs
  // down only in play): the message belongs to the run alone.
  if (frame.mode == FrameMode::Play && frame.overheatTicks != 0) {
    drawText(gl, "OVERHEAT", 8, 0, 0.2f, 0.1f, 0.1f, fontTexture, true);
  }

  if (levelUpCountdown != 0) {
    // Twice the share of time left, capped at 1: the message holds at full strength for the first
    // half and fades over the second. With a duration of 120, a countdown of 90 gives 1 and one of
    // 30 gives 0.5.
    const double fade = 2.0 * levelUpCountdown / levelUpDuration;
    gl.color(1, 1, 1, static_cast<float>(std::min(fade, 1.0)));
    drawText(gl, "LEVEL UP", 8, 0, 0, 0.15f, 0.15f, fontTexture, true);
    gl.color(1, 1, 1, 1);
  }

  // The order is the stacking: each of these covers what was drawn before it. The options veil
  // darkens a pause menu beneath, and the mute sign comes last so that no veil dims it.
  if (frame.paused) drawPause();
  if (frame.pauseMenu.shown) drawPauseMenu(frame.pauseMenu);
  if (frame.help) drawHelp(frame.guide);
  if (frame.options.shown) drawOptions(frame.options);
  if (frame.guide.muted) drawMuteSign();

  gl.disableClientState(GL_TEXTURE_COORD_ARRAY);
  gl.disable(GL_TEXTURE_2D);
  gl.disable(GL_BLEND);
}

// Darkens all that is drawn so far, so it must come before the words that go on top. It returns
// with the font state on but the colour still black at `alpha`; the caller sets a colour before
// its text.
void Renderer::drawVeil(float alpha) const {
  DrawStream& gl = draw();
  gl.disableClientState(GL_TEXTURE_COORD_ARRAY);
  gl.disable(GL_TEXTURE_2D);
  gl.vertexPointer(3, screenQuad);
  gl.color(0, 0, 0, alpha);
  gl.drawArrays(GL_TRIANGLE_FAN, 0, 4);
  gl.enable(GL_TEXTURE_2D);
  gl.enableClientState(GL_TEXTURE_COORD_ARRAY);
}

void Renderer::drawPause() const {
  DrawStream& gl = draw();
  // The frozen run darkens under the word, so that nobody takes it for play.
  drawVeil(0.5f);
  drawShadowed(gl, "PAUSE", -0.02f, 0, 0.15f, fontTexture);
  // How to go on, for a player who paused by losing the focus.
  drawText(gl, "P: RESUME", 9, 0, -0.16f, 0.06f, 0.06f, fontTextureSharp, true);
}

void Renderer::drawPauseMenu(const FramePauseMenu& menu) const {
  DrawStream& gl = draw();
  drawVeil(0.5f);
  drawShadowed(gl, "PAUSE", 0.18f, 0.2f, 0.15f, fontTexture);
  // Rows count from 1, as the cursor does, so entry 0 is never drawn. "END RUN " is padded to the
  // 8 letters of "CONTINUE" to make both centred rows begin at the same x.
  constexpr const char* kRows[kPauseMenuRows + 1] = {"", "CONTINUE", "END RUN "};
  char text[kTextBuffer];
  for (int row = 1; row <= kPauseMenuRows; ++row) {
    const bool marked = row == menu.cursor;
    const int n = formattedLength(std::snprintf(text, sizeof text, "%s%s", marked ? ">" : " ", kRows[row]), kTextBuffer);
    gl.color(1, 1, 1, marked ? 1.0f : 0.4f);
    drawText(gl, text, n, 0, pauseMenuRowY(row), 0.08f, 0.08f, fontTexture, true);
  }
  gl.color(1, 1, 1, 1);
}

void Renderer::drawTitle(const Frame& frame) const {
  DrawStream& gl = draw();
  drawShadowed(gl, "MORVANDEL", 0.1f, 0.12f, 0.15f, fontTexture);

  char text[kTextBuffer];
  for (int i = 1; i < kFrameMenuRows; ++i) {
    // A row without its replay or saved run is skipped, but the others keep their numbers: the
    // cursor and menuItemY are both indexed by i, not by the count of rows shown.
    if ((i == 2 && !frame.replayExists) || (i == 4 && !frame.lastRunExists) || (i == 5 && !frame.resumeExists)) continue;
    const bool selected = i == frame.menuCursor;
    const int n = formattedLength(std::snprintf(text, sizeof text, "%s%s", selected ? ">" : " ", kMenuItems[i]),
                                  kTextBuffer);
    gl.color(1, 1, 1, selected ? 1.0f : 0.3f);
    drawText(gl, text, n, 0, frame.menuItemY[i], 0.08f, 0.08f, fontTexture, true);
  }

  gl.color(1, 1, 1, 1);
  // The league table takes the place of the local scores: starting e at kFrameScoreRows ends the
  // loop below before its first row.
  int e = frame.leagueTable.state != FrameLeagueTableState::Hidden ? kFrameScoreRows : 0;
  if (e != 0) drawLeagueTable(gl, frame.leagueTable, fontTextureSharp);
  for (; e < frame.hiscoreCount && e < kFrameScoreRows; ++e) {
    const FrameScoreRow& entry = frame.hiscores[e];
    // First place with 12345 points at level 7 reads "1ST  12345 LV 7": 15 glyphs of 0.05 from
    // -0.8 end at -0.05, just before the names, which begin at 0.
    const int n = formattedLength(std::snprintf(text, sizeof text, "%d%s%6d LV%2d", e + 1,
                                                kRankSuffix[std::min(e, 3)], entry.score, entry.level),
                                  kTextBuffer);
    const float y = static_cast<float>(0.72f - static_cast<double>(0.08f) * e);
    drawText(gl, text, n, -0.8f, y, 0.05f, 0.05f, fontTextureSharp, false);
    drawScoreRowName(gl, entry.name, e, y, fontTextureSharp);
    if (e == frame.newRank) {
      // The new entry glows from 0.5 to 0 and back every 120 ticks.
      gl.blendFunc(GL_SRC_ALPHA, GL_ONE);
      // A triangle wave: p is 60 at tick 0, 0 at tick 60 and 30 at tick 90, where the alpha is
      // 0.25. The two copies, 0.005 to either side, add their light to the row already drawn and
      // thicken its letters.
      const int p = std::abs(frame.modeTicks % 120 - 60);
      gl.color(1, 1, 1, static_cast<float>(p / 60.0 * static_cast<double>(0.5f)));
      drawText(gl, text, n, -0.805f, y, 0.05f, 0.05f, fontTextureSharp, false);
      drawText(gl, text, n, -0.795f, y, 0.05f, 0.05f, fontTextureSharp, false);
      // The rows after this one set neither colour nor blending, so both must be put back here or
      // they would glow as well.
      gl.color(1, 1, 1, 1);
      gl.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
  }

  // Below END GAME, which a last run's row moves down.
  const float hintY = frame.lastRunExists ? -0.71f : -0.7f;
  drawText(gl, "~:DECIDE -:SELECT", 17, 0, hintY, 0.05f, 0.05f, fontTextureSharp, true);
}
