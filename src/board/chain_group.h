// A group of same-kind blocks resting edge to edge. The block rules and the
// sweep count into it; its life and its scoring belong to the game.
#pragma once

#include <tuple>

struct ChainGroup {
  int members = 0;   // blocks referring to the group in this tick
  int length = 0;    // links scored so far
  int pending = 0;   // links started this tick, not yet scored
  float reach = 0;   // largest column among the blocks cleared since the last scoring
};

inline auto fieldsOf(const ChainGroup& g) { return std::tie(g.members, g.length, g.pending, g.reach); }
