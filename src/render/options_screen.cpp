// The options (F2): the two volumes, the window, and the keys, in the
// game's own font over a darkened picture.
#include <GL/gl.h>

#include <cstdio>

#include "render/stream/draw_stream.h"
#include "render/renderer.h"
#include "render/text.h"

namespace {

// The order is that of the row numbers tested in drawOptions, so a moved label needs its value's
// case moved too. The longest label has 14 letters, which leaves a blank in the 15-wide column.
constexpr const char* kLabels[kOptionRows] = {
    "MUSIC VOLUME", "EFFECTS VOLUME", "WINDOW SCALE", "FULLSCREEN",   "ACTION KEY",
    "LEFT KEY",     "UP KEY",         "RIGHT KEY",    "DOWN KEY",     "FAST FORWARD",
};

// View units: rows from the top edge of the first, the glyph size.
constexpr float kFirstTop = 0.48f;
constexpr float kRowStep = 0.09f;
constexpr float kGlyph = 0.05f;

}  // namespace

void Renderer::drawOptions(const FrameOptions& options) const {
  DrawStream& gl = draw();
  drawVeil(0.85f);

  gl.color(1, 1, 1, 1);
  drawText(gl, "OPTIONS", 7, 0, 0.62f, 0.08f, 0.08f, fontTexture, true);
  char text[kTextBuffer];
  for (int i = 0; i < kOptionRows; ++i) {
    const bool marked = i == options.cursor;
    char value[kOptionKeyName + 4];
    // Rows 0 to 3 have a value of their own kind; from row 4 on they are keys, so row 4 shows
    // keys[0], the action key. Only the marked row can ask for a new key.
    if (i == 0 || i == 1) {
      std::snprintf(value, sizeof value, "%d", i == 0 ? options.musicVolume : options.effectsVolume);
    } else if (i == 2) {
      std::snprintf(value, sizeof value, "%d", options.scale);
    } else if (i == 3) {
      std::snprintf(value, sizeof value, "%s", options.fullscreen ? "ON" : "OFF");
    } else if (marked && options.waitingForKey) {
      std::snprintf(value, sizeof value, "PRESS A KEY");
    } else {
      std::snprintf(value, sizeof value, "%s", options.keys[i - 4]);
    }
    const int n = formattedLength(std::snprintf(text, sizeof text, "%s%-15s%s", marked ? ">" : " ", kLabels[i], value),
                                  kTextBuffer);
    gl.color(1, 1, 1, marked ? 1.0f : 0.5f);
    const float top = static_cast<float>(kFirstTop - static_cast<double>(kRowStep) * i);
    drawText(gl, text, n, -0.85f, top, kGlyph, kGlyph, fontTextureSharp, false);
  }
  // The last row may have left the colour at half alpha; the two hints are drawn in full white.
  gl.color(1, 1, 1, 1);
  drawText(gl, "- CHOOSE   < > CHANGE   ~ NEW KEY", 33, 0, -0.5f, 0.045f, 0.045f, fontTextureSharp, true);
  drawText(gl, "M MUTES ALL   F2 OR ESC: BACK", 29, 0, -0.6f, 0.045f, 0.045f, fontTextureSharp, true);
}
