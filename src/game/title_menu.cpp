#include "game/title_menu.h"

namespace {

// The rows top down, with "no row" between the last and the first.
constexpr int kMenuOrder[kTitleMenuItems] = {MenuNone, MenuResume, MenuGameStart, MenuHiscoreReplay,
                                             MenuLastRunReplay, MenuEndGame};
// Far above the picture: no pointer reaches it.
constexpr float kOffThePicture = 9.0f;

// The y of the row in place `slot` counted from GAME START's, 0 above it.
float slotY(int slot) { return static_cast<float>(-0.17f - (slot - 1) * static_cast<double>(0.15f)); }

}  // namespace

bool titleItemOffered(const Game& game, int item) {
  switch (item) {
    case MenuGameStart:
    case MenuEndGame: return true;
    case MenuHiscoreReplay: return game.replayExists != 0;
    case MenuLastRunReplay: return game.lastRunExists != 0;
    case MenuResume: return game.resumeExists != 0;
    default: return false;
  }
}

void layOutTitleMenu(Game& game) {
  for (int i = 0; i <= MenuEndGame; ++i) game.menuItemY[i] = slotY(i);
  game.menuItemY[MenuResume] = game.resumeExists != 0 ? slotY(0) : kOffThePicture;
  game.menuItemY[MenuLastRunReplay] = game.lastRunExists != 0 ? slotY(3) : kOffThePicture;
  if (game.lastRunExists != 0) game.menuItemY[MenuEndGame] = slotY(4);
}

void moveTitleMark(Game& game, int step) {
  int at = 0;
  for (int i = 0; i < kTitleMenuItems; ++i) {
    if (kMenuOrder[i] == game.menuCursor) at = i;
  }
  // GAME START is always offered: the walk ends within one round.
  do {
    at = (at + step + kTitleMenuItems) % kTitleMenuItems;
  } while (!titleItemOffered(game, kMenuOrder[at]));
  game.menuCursor = kMenuOrder[at];
}
