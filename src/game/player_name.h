// A player's name: what the hiscore table shows beside a row and the name
// the league ranks a run under.
#pragma once

#include <cstddef>
#include <string>

#include "shared/glyph_cells.h"

// The longest name, in characters (one byte each: the font's set is ASCII).
constexpr std::size_t kMaxPlayerName = 16;

// True for 1 to kMaxPlayerName characters the game's font draws (A-Z, 0-9,
// space and its marks), with no space at either end.
inline bool validPlayerName(const std::string& name) {
  if (name.empty() || name.size() > kMaxPlayerName || name.front() == ' ' || name.back() == ' ') return false;
  for (const char c : name) {
    if (!fontDrawsCharacter(c)) return false;
  }
  return true;
}
