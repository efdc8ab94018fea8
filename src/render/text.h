// One string of bitmap-font glyphs.
#pragma once

#include <cstdint>

class DrawStream;

// The font sheet is 8 x 8 glyph cells; a call holds at most this many
// glyphs (6 one-byte indices each in a 256-byte index array).
constexpr int kTextMaxGlyphs = 42;

struct GlyphCell {
  int column;
  int row;
};

// The cell of the font sheet that shows `c`; unknown bytes show the blank cell (7, 4).
GlyphCell glyphCell(char c);

// Draws n glyphs of `chars`, each w wide and h high, side by side, bound to
// `texture`. Not centred: (x, y) is the top-left corner; centred: the string
// is centred on (x, y). A longer string is cut to kTextMaxGlyphs. Colour and
// blending are whatever is current; texturing and the vertex and
// texture-coordinate arrays must be enabled.
void drawText(DrawStream& gl, const char* chars, int n, float x, float y, float w, float h, std::uint32_t texture,
              bool centred);

// Texts are formatted into buffers of this many characters.
constexpr int kTextBuffer = 64;

// The length of what snprintf left in a buffer of `capacity`, given its result.
inline int formattedLength(int written, int capacity) {
  if (written < 0) return 0;
  return written < capacity ? written : capacity - 1;
}
