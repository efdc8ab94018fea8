// Flaps, heat and game over.
#pragma once

#include "game/game.h"
#include "game/tick.h"

// Full heat: at this much the machine overheats and the flaps are forced open.
constexpr int kHeatMax = 6000;

// The Play tick's flaps: while the action is held (`actionHold` ticks, 0
// released) and the machine is not overheated, the flaps close and heat
// rises, overheating at kHeatMax; otherwise they open and it cools.
void flapAction(Game& game, int actionHold);
// Moves each flap that no block blocks one step closed (heat + 1 each).
void closeFlaps(Game& game);
// Moves each flap that no block blocks one step open; open flaps cool.
void openFlaps(Game& game);
// Recomputes floors and walls from the blocks; in Play, the full-field test,
// whose GAME OVER asks `out` for the Finish sound and, for a live run, its record.
void updateFloors(Game& game, TickOutput& out);
