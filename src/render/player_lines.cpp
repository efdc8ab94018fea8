#include "render/player_lines.h"

#include <cstdio>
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

void drawLeagueLine(DrawStream& gl, const FrameLeague& league, std::uint32_t texture) {
  char text[kTextBuffer];
  int n = 0;
  switch (league.state) {
    case FrameLeagueState::None: return;
    case FrameLeagueState::Sending: n = std::snprintf(text, sizeof text, "LEAGUE: SENDING"); break;
    case FrameLeagueState::Ranked: n = std::snprintf(text, sizeof text, "LEAGUE: RANK %d", league.rank); break;
    case FrameLeagueState::NotSent: n = std::snprintf(text, sizeof text, "LEAGUE: NOT SENT - %s", league.reason); break;
  }
  drawText(gl, text, formattedLength(n, kTextBuffer), 0, -0.2f, 0.045f, 0.045f, texture, true);
}

void drawScoreRowName(DrawStream& gl, const char* name, int row, float top, std::uint32_t texture) {
  int n = static_cast<int>(std::strlen(name));
  if (n == 0) return;
  if ((row == 1 || row == 2) && n > kCrossedRowGlyphs) n = kCrossedRowGlyphs;
  drawText(gl, name, n, kNameLeft, top, kNameGlyphWidth, kNameGlyphHeight, texture, false);
}
