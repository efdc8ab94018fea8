// The one map from the devices to the ten key slots.
#pragma once

#include "game/game.h"

// The slots down on the devices now, or pressed since the last call: the
// keyboard keys, the mouse button (`buttonDown`: down as the window's events
// left it, or down since the last frame) and every attached gamepad. Called
// once a frame: a tap between two frames then counts as held for that frame.
KeyMask readDeviceKeys(bool buttonDown);
