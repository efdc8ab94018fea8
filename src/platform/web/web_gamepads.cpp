// Gamepads through the browser's Gamepad API, in its standard mapping.
#include <emscripten/html5.h>

#include <cmath>

#include "platform/web/web_state.h"

namespace platform {
namespace {

struct ButtonBinding {
  int button;  // index in the standard mapping
  PadButton padButton;
};

constexpr ButtonBinding kButtons[] = {
    {0, PadButton::South},     {1, PadButton::East},       {8, PadButton::Back},
    {9, PadButton::Start},     {5, PadButton::RightShoulder}, {12, PadButton::DpadUp},
    {13, PadButton::DpadDown}, {14, PadButton::DpadLeft},  {15, PadButton::DpadRight},
};

// The gamepads' numbers of the API (it has four at most in Chromium).
constexpr int kPadSlots = 4;

// An axis of -1 to 1 in the platform's stick units.
int stickUnits(double axis) {
  const double clamped = axis < -1 ? -1 : axis > 1 ? 1 : axis;
  return static_cast<int>(std::lround(clamped * (clamped < 0 ? 32768.0 : 32767.0)));
}

}  // namespace

void readPads(EventQueue& events) {
  static PadState last[kPadSlots];
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  const int count = emscripten_get_num_gamepads();
  for (int i = 0; i < kPadSlots; ++i) {
    PadState now;
    EmscriptenGamepadEvent pad;
    if (i < count && emscripten_get_gamepad_status(i, &pad) == EMSCRIPTEN_RESULT_SUCCESS && pad.connected) {
      for (const ButtonBinding& b : kButtons) {
        if (b.button < pad.numButtons && pad.digitalButton[b.button]) now.buttons |= 1u << static_cast<int>(b.padButton);
      }
      if (pad.numAxes >= 2) {
        now.stickX = stickUnits(pad.axis[0]);
        now.stickY = stickUnits(pad.axis[1]);
      }
    }
    if (now == last[i]) continue;
    last[i] = now;
    Event changed{EventType::PadChanged};
    changed.pad = i;
    changed.padState = now;
    events.add(changed);
  }
}

}  // namespace platform
