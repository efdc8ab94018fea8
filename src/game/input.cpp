#include "game/input.h"

#include "game/shell.h"

int lastActionHold = 0;
int escapeLatch = 0;

// Placeholder: the mode machine arrives with the game rules.
void sampleInput(Game&) {}

void mapPointer(Game& game, unsigned px, unsigned py) {
  const float half = static_cast<float>(clientWidth * 0.5);
  game.menuCursor = 0;
  game.mouseX = static_cast<float>((static_cast<double>(px) - half) / half);
  game.mouseY = static_cast<float>((clientHeight * 0.5 - py) / half);
  for (int i = 1; i <= 3; ++i) {
    const bool overRow = (game.mouseX < 0 ? -game.mouseX : game.mouseX) < 0.6f;
    const double dy = static_cast<double>(game.mouseY) - game.menuItemY[i];
    if (overRow && (dy < 0 ? -dy : dy) < 0.075) game.menuCursor = i;
  }
}
