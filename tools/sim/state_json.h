// One line of the simulator's output: the game's state as a JSON object.
#pragma once

#include <string>
#include <vector>

#include "audio/sound.h"
#include "game/game.h"

struct FrameReport {
  long long frame = 0;
  long long ticks = 0;                  // ticks run so far
  std::vector<SoundEffectId> sounds;    // effects played during this frame, in order
};

// Appends the JSON object (and a newline) to `out`.
void appendStateJson(const Game& game, const FrameReport& report, std::string& out);
