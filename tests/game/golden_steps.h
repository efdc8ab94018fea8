// The golden runs: simulator runs that share one folder, so each starts
// from the files the ones before it wrote. Every build and platform must
// give their traces, "score.dat" and "replay.dat" byte for byte.
#pragma once

namespace golden {

struct Step {
  const char* name;
  const char* keys;  // key script in tests/game/golden/, or "" for none
  const char* args;  // the simulator's options beside --dir and --keys
};

inline constexpr Step kSteps[] = {
    // No files yet: the menu without "HISCORE REPLAY", Esc quits.
    {"title", "title.keys", "--trace"},
    // Chains, bombs, overheating, a GAME OVER, a tap back to the title, and
    // a second run that levels up to the widest board before its GAME OVER.
    {"live", "live.keys", "--trace --frames 37700"},
    // Esc in the middle of a run, a new run to GAME OVER.
    {"escape", "escape.keys", "--trace --frames 12200"},
    // The menu with a replay on it; "END GAME" chosen with the mouse.
    {"choose_end", "choose_end.keys", "--trace"},
    {"replay", "", "--trace --replay"},
    {"replay_ctrl", "replay_ctrl.keys", "--trace --replay"},
    {"replay_escape", "replay_escape.keys", "--trace --replay --frames 600"},
};

}  // namespace golden
