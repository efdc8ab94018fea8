// The few process-wide values that the shell (main loop, window procedure)
// and the game share. All are used on the main thread only.
#pragma once

// Set by closing the window, "END GAME" or Esc at the title; never cleared.
extern int quitRequested;
// Frames counted in the last completed one-second window; 0 before the first.
extern int framesPerSecond;
// Bit 0 set while the left mouse button is down over the window.
extern int mouseButtonDown;

// The fixed client area of the window, in pixels.
constexpr int clientWidth = 640;
constexpr int clientHeight = 480;
