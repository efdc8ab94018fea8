// The league's one door into the game: a submitted run's key changes played
// through the real tick, from a fresh game to its GAME OVER, as the game's
// own HISCORE REPLAY plays them.
#pragma once

#include <cstdint>
#include <vector>

#include "game/score_types.h"

namespace league {

// What the replay showed at its GAME OVER.
struct VerifiedRun {
  std::int32_t score = 0;  // points
  std::int32_t level = 0;  // 1 and up
  std::int64_t ticks = 0;  // Play ticks of the run (1/60 s each)
};

// Plays `events` (the file's records, no head event) from a fresh game,
// chosen at the title as a player chooses HISCORE REPLAY. False when the
// run has not reached GAME OVER after `maxTicks` Play ticks. Safe to call
// from many threads at once: each call has its own game.
bool verifyReplay(const std::vector<ReplayEvent>& events, std::int64_t maxTicks, VerifiedRun& run);

}  // namespace league
