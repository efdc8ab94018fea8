// Chain groups, the sweep and scoring (every mode).
#pragma once

#include "game/game.h"
#include "game/tick.h"

// Every score a run gains is a whole number of these points.
constexpr int kScoreUnit = 10;

// One tick's chains: prunes emptied groups, gives resting blocks a group,
// sweeps the cleared blocks (adding them to `cleared`), counts the blocks in
// Play, scores the links each group started (points, chain, chain time,
// a hit sound) and runs the chain time down; at 0 the chain ends. The
// sounds (Ground, Bomb, a hit) go to `out`.
void scoreChains(Game& game, TickOutput& out);
