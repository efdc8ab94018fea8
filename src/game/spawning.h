// Spawning and level progression (Play only).
#pragma once

#include <climits>

#include "game/game.h"
#include "game/tick.h"

// The clears that take a run from `level` on to the next level.
constexpr int clearsToLeaveLevel(int level) { return 2 * level - 6 * (level / 5) + 5; }

// The highest level any run can reach: the first level-up comes at once, and
// each later one needs the clears of every level before it, which `cleared`
// (an int) must be able to count.
constexpr int highestReachableLevel() {
  long long clearsNeeded = 0;  // to reach `level`
  int level = 1;
  while (clearsNeeded + clearsToLeaveLevel(level - 1) <= INT_MAX) {
    clearsNeeded += clearsToLeaveLevel(level - 1);
    ++level;
  }
  return level;
}

// Spawns a block on the lift once playTicks reaches nextSpawnTick (the
// kinds in turn, every tenth the scarcest, a bomb at 94 of each 100) and
// sets the next spawn tick by the rhythm; a taken spawn cell retries next tick.
void trySpawn(Game& game);
// Levels up once `cleared` reaches nextLevelAt: a faster pace, every fifth
// level a wider board and shorter falls, more kinds at 5, 10 and 20, a new
// theme and music section, the level-up sound and its frame event (the
// last three asked of `out`).
void tryLevelUp(Game& game, TickOutput& out);
