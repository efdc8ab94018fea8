// Flaps, heat and game over.
#pragma once

#include "game/game.h"

void flapAction(Game& game, int actionHold);
void closeFlaps(Game& game);
void openFlaps(Game& game);
// Recomputes floors and walls from the blocks; in Play, the full-field test.
void updateFloors(Game& game);
