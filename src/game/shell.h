// The few process-wide values that the shell (main loop, window procedure),
// the game and the HUD share. All are used on the main thread only. Inline
// variables, so that reading one links in nothing else.
#pragma once

#include "render/view.h"

// Set by closing the window, "END GAME" or Esc at the title; never cleared.
inline int quitRequested = 0;
// Frames counted in the last completed one-second window; 0 before the first.
inline int framesPerSecond = 0;
// Bit 0 set while the left mouse button is down over the window.
inline int mouseButtonDown = 0;
