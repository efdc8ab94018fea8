// Flaps, heat and game over.
#pragma once

#include "game/game.h"

// Full heat: at this much the machine overheats and the flaps are forced open.
constexpr int kHeatMax = 6000;

void flapAction(Game& game, int actionHold);
void closeFlaps(Game& game);
void openFlaps(Game& game);
// Recomputes floors and walls from the blocks; in Play, the full-field test.
void updateFloors(Game& game);
