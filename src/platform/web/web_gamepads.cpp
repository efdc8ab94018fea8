// Gamepads through the browser's Gamepad API, in its standard mapping.
#include <emscripten/html5.h>

#include <cstring>

#include "platform/platform.h"

namespace platform {
namespace {

struct ButtonControl {
  int button;  // index in the standard mapping
  PadControl control;
};

constexpr ButtonControl kButtons[] = {
    {0, PadControl::South},     {1, PadControl::East},       {8, PadControl::Back},
    {9, PadControl::Start},     {5, PadControl::RightShoulder}, {12, PadControl::DpadUp},
    {13, PadControl::DpadDown}, {14, PadControl::DpadLeft},  {15, PadControl::DpadRight},
};

std::uint32_t bit(PadControl control) { return 1u << static_cast<int>(control); }

}  // namespace

std::uint32_t padControls() {
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return 0;
  std::uint32_t held = 0;
  const int count = emscripten_get_num_gamepads();
  for (int i = 0; i < count; ++i) {
    EmscriptenGamepadEvent pad;
    if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected) continue;
    for (const ButtonControl& b : kButtons) {
      if (b.button < pad.numButtons && pad.digitalButton[b.button]) held |= bit(b.control);
    }
    if (pad.numAxes >= 2) {
      // Past a third of the stick's travel, as on the desktop.
      constexpr double kThird = 1.0 / 3.0;
      if (pad.axis[0] < -kThird) held |= bit(PadControl::StickLeft);
      if (pad.axis[0] > kThird) held |= bit(PadControl::StickRight);
      if (pad.axis[1] < -kThird) held |= bit(PadControl::StickUp);
      if (pad.axis[1] > kThird) held |= bit(PadControl::StickDown);
    }
  }
  return held;
}

// The browser's pads are read, never reported: a press between two reads
// cannot be seen.
std::uint32_t takePadControls() { return padControls(); }

}  // namespace platform
