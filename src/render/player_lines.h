// The lines of the player's name and of the league: the name beside a
// hiscore row on the title.
#pragma once

#include <cstdint>

#include "render/frame.h"

class DrawStream;

// Draws `name` after the text of the title's hiscore row `row` (0 the
// best), whose top is at view y `top`, in narrow glyphs of `texture`; the
// rows the score's big digits cross keep clear of them, showing the name's
// start only. Nothing for an empty name.
void drawScoreRowName(DrawStream& gl, const char* name, int row, float top, std::uint32_t texture);

// GAME OVER's league line under the words, centred: "LEAGUE: SENDING",
// "LEAGUE: RANK 3" or "LEAGUE: NOT SENT - NAME TAKEN"; nothing while the
// league is off.
// The league's table in place of the title's own: a heading, then its
// rows or its state ("LOADING", "CANNOT REACH THE LEAGUE").
void drawLeagueTable(DrawStream& gl, const FrameLeagueTable& table, std::uint32_t texture);

void drawLeagueLine(DrawStream& gl, const FrameLeague& league, std::uint32_t texture);
