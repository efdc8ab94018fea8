// XInput pads for the Win32 twin, read by position as the SDL pads are.
#pragma once

#include "platform/event_queue.h"

namespace platform::win32 {

// Reads the attached pads and adds a PadChanged event to `events` for each
// whose state changed since the last read (a pad plugged out holds
// nothing). Nothing without XInput.
void readPads(EventQueue& events);

}  // namespace platform::win32
