// XInput pads for the Win32 twin, read by position as the SDL pads are.
#pragma once

#include <cstdint>

namespace platform::win32 {

// Bit i set while PadControl i is held on any attached pad; 0 without
// XInput or without pads.
std::uint32_t xinputControls();

}  // namespace platform::win32
