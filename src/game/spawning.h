// Spawning and level progression (Play only).
#pragma once

#include "game/game.h"
#include "game/tick.h"

// Spawns a block on the lift once playTicks reaches nextSpawnTick (the
// kinds in turn, every tenth the scarcest, a bomb at 94 of each 100) and
// sets the next spawn tick by the rhythm; a taken spawn cell retries next tick.
void trySpawn(Game& game);
// Levels up once `cleared` reaches nextLevelAt: a faster pace, every fifth
// level a wider board and shorter falls, more kinds at 5, 10 and 20, a new
// theme and music section, the level-up sound and its frame event (the
// last three asked of `out`).
void tryLevelUp(Game& game, TickOutput& out);
