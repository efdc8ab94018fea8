// Keys, replay playback and recording, and the mode machine.
#pragma once

#include "game/game.h"
#include "game/tick.h"

// One tick's input: `devices` holds the slots down on the devices (the
// keyboard, the mouse button, the gamepads, or a script). During a replay
// the stored events drive every slot but Esc and Ctrl, which stay the
// viewer's. Updates the hold counters, records the run's key changes and
// runs the mode machine, asking `out` for what the outside must do (the
// music's restart, a replay's events, quitting is Game::quitRequested).
void applyInput(Game& game, KeyMask devices, TickOutput& out);

// The window's pointer mapping: client pixel (px, py) to view units, and
// the menu row under the pointer (0 when none). The rules read a place as
// the 16-bit halves of a message position word: one left of or above the
// picture counts as one far right of or below it.
void mapPointer(Game& game, int px, int py);
