// The title menu's rows: which are offered, where they stand, and the
// mark's steps among them. GAME START, HISCORE REPLAY and END GAME are the
// game's own; LAST RUN REPLAY and RESUME are offered only when the player's
// game kept a last run or a run cut short (app/session.h), and with neither
// the menu is the three rows as ever.
#pragma once

#include "game/game.h"

enum TitleMenuItem : int {
  MenuNone = 0,
  MenuGameStart = 1,
  MenuHiscoreReplay = 2,
  MenuEndGame = 3,
  MenuLastRunReplay = 4,
  MenuResume = 5,
};

// Whether row `item` can be marked: GAME START and END GAME always,
// HISCORE REPLAY with a replay, the others when kept; never 0.
bool titleItemOffered(const Game& game, int item);

// Puts the rows' view y into game.menuItemY from the offers: top down
// RESUME, GAME START, HISCORE REPLAY, LAST RUN REPLAY, END GAME, 0.15
// apart, with GAME START at -0.17 wherever it is; a row not offered lies
// off the picture (END GAME moves down only under LAST RUN REPLAY).
void layOutTitleMenu(Game& game);

// Moves the mark one offered row down (step 1) or up (step -1), round
// through "no row" which is skipped too.
void moveTitleMark(Game& game, int step);
