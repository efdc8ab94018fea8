// The attached gamepads of the desktop platform (SDL's game controller API).
#pragma once

#include <SDL.h>

#include "platform/platform.h"

namespace platform::desktop {

// Starts SDL's game controller subsystem; the pads already attached then
// arrive as device-added events. False when SDL cannot offer it.
bool startGamepads();
// Asks for startGamepads at the next startAskedGamepads, once: the window's
// opening asks, and its first presented frame starts them.
void askForGamepads();
void startAskedGamepads();
// Closes every pad and stops the subsystem (and drops a request).
void stopGamepads();
// Opens or closes a pad for a device-added or device-removed event. True,
// with the raw `event` for the game, when a pad's controls changed (a pad
// plugged in holds what it holds, one plugged out nothing); other events
// are left alone.
bool translateGamepadEvent(const SDL_Event& e, Event& event);

}  // namespace platform::desktop
