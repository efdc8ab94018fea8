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
  double musicLoopStart = 0;            // seconds: the music's section as the frame left it
  double musicLoopLength = 0;           // seconds; 0 = to the end of the file
};

// Appends the JSON object (and a newline) to `out`.
void appendStateJson(const Game& game, const FrameReport& report, std::string& out);
