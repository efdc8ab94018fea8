// The one map from the devices to the ten key slots.
#pragma once

#include "game/game.h"

// The slots down on the devices now, or pressed since the last call: the
// keyboard keys, the mouse button (mouseButtonDown, or `buttonPressed`: it
// went down since the last call) and every attached gamepad. Called once a
// frame: a tap between two frames then counts as held for that frame.
KeyMask readDeviceKeys(bool buttonPressed = false);
