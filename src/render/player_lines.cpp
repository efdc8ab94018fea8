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

void drawLeagueTable(DrawStream& gl, const FrameLeagueTable& table, std::uint32_t texture) {
  // View units: the heading's top, the rows' step and their glyphs.
  constexpr float kTop = 0.74f;
  constexpr float kStep = 0.05f;
  constexpr float kWidth = 0.03f;
  constexpr float kHeight = 0.045f;
  drawText(gl, "LEAGUE TOP TEN   L: BACK", 24, -0.95f, kTop, kWidth, kHeight, texture, false);
  const char* state = table.state == FrameLeagueTableState::Loading       ? "LOADING"
                      : table.state == FrameLeagueTableState::Unreachable ? "CANNOT REACH THE LEAGUE"
                      : table.state == FrameLeagueTableState::Off         ? "NO LEAGUE ADDRESS: SEE F1"
                      : table.count == 0                                  ? "NO RUNS YET"
                                                                          : nullptr;
  if (state) {
    drawText(gl, state, static_cast<int>(std::strlen(state)), -0.95f, kTop - kStep, kWidth, kHeight, texture, false);
    return;
  }
  char text[kTextBuffer];
  for (int i = 0; i < table.count && i < kFrameLeagueRows; ++i) {
    const FrameScoreRow& row = table.rows[i];
    const int n = std::snprintf(text, sizeof text, "%2d %-16s%7d LV%2d", i + 1, row.name, row.score, row.level);
    const float top = static_cast<float>(kTop - static_cast<double>(kStep) * (i + 1));
    drawText(gl, text, formattedLength(n, kTextBuffer), -0.95f, top, kWidth, kHeight, texture, false);
  }
}

void drawLeagueLine(DrawStream& gl, const FrameLeague& league, std::uint32_t texture) {
  char text[kTextBuffer];
  int n = 0;
  switch (league.state) {
    case FrameLeagueState::None: return;
    case FrameLeagueState::Sending: n = std::snprintf(text, sizeof text, "LEAGUE: SENDING"); break;
    case FrameLeagueState::Ranked: n = std::snprintf(text, sizeof text, "LEAGUE: RANK %d", league.rank); break;
    case FrameLeagueState::NotSent: n = std::snprintf(text, sizeof text, "LEAGUE: NOT SENT - %s", league.reason); break;
  }
  // Below the way back to the title, which GAME OVER shows above it.
  drawText(gl, text, formattedLength(n, kTextBuffer), 0, -0.28f, 0.045f, 0.045f, texture, true);
}

void drawScoreRowName(DrawStream& gl, const char* name, int row, float top, std::uint32_t texture) {
  int n = static_cast<int>(std::strlen(name));
  if (n == 0) return;
  if ((row == 1 || row == 2) && n > kCrossedRowGlyphs) n = kCrossedRowGlyphs;
  drawText(gl, name, n, kNameLeft, top, kNameGlyphWidth, kNameGlyphHeight, texture, false);
}
