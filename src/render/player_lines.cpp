#include "render/player_lines.h"

#include <cstring>

#include "render/text.h"

namespace {

// View units: where a row's name begins, its glyphs' width and height.
constexpr float kNameLeft = 0.0f;
constexpr float kNameGlyphWidth = 0.03f;
constexpr float kNameGlyphHeight = 0.05f;
// The second and third rows share their height with the score's digits,
// which begin at x = 0.23: their names stop before.
constexpr int kCrossedRowGlyphs = 7;

}  // namespace

void drawScoreRowName(DrawStream& gl, const char* name, int row, float top, std::uint32_t texture) {
  int n = static_cast<int>(std::strlen(name));
  if (n == 0) return;
  if ((row == 1 || row == 2) && n > kCrossedRowGlyphs) n = kCrossedRowGlyphs;
  drawText(gl, name, n, kNameLeft, top, kNameGlyphWidth, kNameGlyphHeight, texture, false);
}
