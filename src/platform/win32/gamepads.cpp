#include "platform/win32/gamepads.h"

#include <windows.h>
#include <xinput.h>

#include "platform/event_queue.h"
#include "platform/platform.h"

namespace platform::win32 {
namespace {

// Asking an empty slot is slow on some systems: empty slots are asked again
// only every so many reads (about a second of ticks).
constexpr int kEmptySlotPause = 60;

using GetStateFn = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);

// XInput's library differs between Windows versions; none at all leaves
// the keyboard and mouse.
GetStateFn getState() {
  static GetStateFn fn = [] {
    for (const wchar_t* name : {L"xinput1_4.dll", L"xinput1_3.dll", L"xinput9_1_0.dll"}) {
      if (HMODULE module = LoadLibraryW(name)) {
        return reinterpret_cast<GetStateFn>(reinterpret_cast<void*>(GetProcAddress(module, "XInputGetState")));
      }
    }
    return GetStateFn{nullptr};
  }();
  return fn;
}

struct ButtonBinding {
  WORD button;
  PadButton padButton;
};

constexpr ButtonBinding kButtons[] = {
    {XINPUT_GAMEPAD_A, PadButton::South},
    {XINPUT_GAMEPAD_B, PadButton::East},
    {XINPUT_GAMEPAD_START, PadButton::Start},
    {XINPUT_GAMEPAD_BACK, PadButton::Back},
    {XINPUT_GAMEPAD_RIGHT_SHOULDER, PadButton::RightShoulder},
    {XINPUT_GAMEPAD_DPAD_LEFT, PadButton::DpadLeft},
    {XINPUT_GAMEPAD_DPAD_UP, PadButton::DpadUp},
    {XINPUT_GAMEPAD_DPAD_RIGHT, PadButton::DpadRight},
    {XINPUT_GAMEPAD_DPAD_DOWN, PadButton::DpadDown},
};

PadState stateOf(const XINPUT_GAMEPAD& pad) {
  PadState state;
  for (const ButtonBinding& b : kButtons) {
    if (pad.wButtons & b.button) state.buttons |= 1u << static_cast<int>(b.padButton);
  }
  state.stickX = pad.sThumbLX;
  // XInput's vertical axis grows upward.
  state.stickY = pad.sThumbLY == -32768 ? 32767 : -pad.sThumbLY;
  return state;
}

// XInput's four pad slots.
struct Slots {
  int waits[XUSER_MAX_COUNT] = {};  // reads of the pads left before an empty slot is asked again
  PadState last[XUSER_MAX_COUNT];   // what each slot held at the last read (nothing when empty)
};

Slots& slots() {
  static Slots s;
  return s;
}

}  // namespace

void readPads(EventQueue& events) {
  const GetStateFn get = getState();
  if (!get) return;
  for (DWORD i = 0; i < XUSER_MAX_COUNT; ++i) {
    int& wait = slots().waits[i];
    if (wait > 0) {
      --wait;
      continue;
    }
    XINPUT_STATE pad{};
    PadState now;
    if (get(i, &pad) == ERROR_SUCCESS) now = stateOf(pad.Gamepad);
    else wait = kEmptySlotPause;  // an empty slot, or a pad plugged out: it holds nothing
    PadState& last = slots().last[i];
    if (now == last) continue;
    last = now;
    Event changed{EventType::PadChanged};
    changed.pad = static_cast<int>(i);
    changed.padState = now;
    events.add(changed);
  }
}

}  // namespace platform::win32
