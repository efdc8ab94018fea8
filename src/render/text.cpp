/*
 * Draws a string as one batch of textured quads, one for each glyph. Each character is looked up
 * as a cell of the font sheet, its corners and texture coordinates go into arrays on the stack,
 * and a single indexed draw sends them all. The caller sets up colour, blending and the enabled
 * arrays beforehand.
 */
#include "render/text.h"

#include <GL/gl.h>

#include "render/stream/draw_stream.h"
#include "shared/glyph_cells.h"

namespace {

constexpr int kBufferGlyphs = 64;  // room of the vertex and coordinate buffers
constexpr int kIndexBytes = 256;   // room of the index buffer
// 42 glyphs take 252 index bytes; a 43rd would need 258 and overrun the array.
static_assert(kTextMaxGlyphs * 6 <= kIndexBytes && kTextMaxGlyphs <= kBufferGlyphs);

}  // namespace

GlyphCell glyphCell(char c) {
  // Cells count along the rows: '2' has index 28, which is column 4, row 3.
  const int i = glyphCellIndex(c);
  return {i % kFontSheetCells, i / kFontSheetCells};
}

void drawText(DrawStream& gl, const char* chars, int n, float x, float y, float w, float h, std::uint32_t texture,
              bool centred) {
  // A null string or negative length becomes an empty draw; the texture and pointers are still
  // set.
  if (n < 0 || !chars) n = 0;
  if (n > kTextMaxGlyphs) n = kTextMaxGlyphs;
  float positions[kBufferGlyphs * 4 * 2];
  float coords[kBufferGlyphs * 4 * 2];
  std::uint8_t indices[kIndexBytes];

  // Three glyphs 10 wide centred on x = 100 start at 85.
  const double left = centred ? x - static_cast<double>(n) / 2 * w : x;
  const double top = centred ? y + static_cast<double>(h) / 2 : y;
  const float yTop = static_cast<float>(top);
  // y grows upwards here, so the bottom edge is the top less h.
  const float yBottom = static_cast<float>(top - h);
  for (int m = 0; m < n; ++m) {
    const GlyphCell cell = glyphCell(chars[m]);
    const float x0 = static_cast<float>(left + static_cast<double>(m) * w);
    // The same expression gives the next glyph's x0, so neighbours share the edge exactly, with no
    // gap or overlap from rounding.
    const float x1 = static_cast<float>(left + static_cast<double>(m + 1) * w);
    const float u0 = static_cast<float>(cell.column / 8.0);
    const float u1 = static_cast<float>((cell.column + 1) / 8.0);
    const float v0 = static_cast<float>(cell.row / 8.0);
    const float v1 = static_cast<float>((cell.row + 1) / 8.0);
    // Top-left, top-right, bottom-right, bottom-left.
    const float p[8] = {x0, yTop, x1, yTop, x1, yBottom, x0, yBottom};
    const float t[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
    for (int k = 0; k < 8; ++k) {
      positions[m * 8 + k] = p[k];
      coords[m * 8 + k] = t[k];
    }
    // Four vertices a glyph: the last of 42 starts at 164 and ends at 167, within a byte. Both
    // triangles share the diagonal from b + 1 to b + 3.
    const std::uint8_t b = static_cast<std::uint8_t>(4 * m);
    const std::uint8_t quad[6] = {b,
                                  static_cast<std::uint8_t>(b + 1),
                                  static_cast<std::uint8_t>(b + 3),
                                  static_cast<std::uint8_t>(b + 1),
                                  static_cast<std::uint8_t>(b + 2),
                                  static_cast<std::uint8_t>(b + 3)};
    for (int k = 0; k < 6; ++k) indices[m * 6 + k] = quad[k];
  }
  gl.bindTexture(texture);
  // These arrays die when the function returns, so the draw must be made here, and a later draw
  // must set its own pointers.
  gl.vertexPointer(2, positions);
  gl.texCoordPointer(coords);
  gl.drawElements(GL_TRIANGLES, n * 6, indices);
}
