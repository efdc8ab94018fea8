// Keys, replay playback and recording, and the mode machine.
#pragma once

#include "game/game.h"

// Process-wide: the action hold of the previous tick, and Esc pressed but
// not yet acted upon. They survive mode changes and runs.
extern int lastActionHold;
extern int escapeLatch;

// Samples the ten slots and runs the mode machine (one call per tick).
void sampleInput(Game& game);

// The window's pointer mapping: client pixel (px, py) to view units, and
// the menu row under the pointer (0 when none).
void mapPointer(Game& game, unsigned px, unsigned py);
