// The one map from the devices to the ten key slots.
#pragma once

#include "game/game.h"

// The slots down on the devices now: the keyboard keys, the mouse button
// (`buttonDown`, as the window's events left it) and every attached gamepad.
KeyMask readDeviceKeys(bool buttonDown);
