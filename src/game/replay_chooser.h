// The keys that choose HISCORE REPLAY at the title as a player would: Down
// marks it, a short Space tap chooses it. The simulator's --replay, the
// league's verification and the browser's watch link all start a replay
// this way, so that each plays it from the same state.
#pragma once

#include "game/game.h"

// The slots down in `tick` (counted from 1 at the title); none after tick 3.
constexpr KeyMask replayChooserKeys(long long tick) {
  if (tick == 1) return keyBit(KeyDown);
  if (tick == 3) return keyBit(KeySpace);
  return 0;
}
