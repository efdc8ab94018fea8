// The pointer where it rested when the window opened.
//
// A window that appears under a resting pointer gets a motion report at the
// pointer's place (X sends it as the pointer "enters"). That is no move of
// the player's: taken as one, a pointer resting between the menu rows would
// clear the mark and a first tap would choose nothing. Only moves the player
// makes count, so reports are dropped until the pointer leaves its place on
// the screen.
#pragma once

#include <SDL.h>

namespace platform::desktop {

// Notes the pointer's place on the screen; called once video is up, just
// before the window is shown.
void notePointerAtOpen();
// True for a pointer motion report while the pointer is still where it was
// when the window opened (the report is then no move of the player's).
// From the first real move on, always false.
bool pointerStillAtOpen(const SDL_Event& event);

}  // namespace platform::desktop
