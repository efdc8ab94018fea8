#include "platform/win32/gamepads.h"

#include <windows.h>
#include <xinput.h>

#include "platform/platform.h"

namespace platform::win32 {
namespace {

// A third of the stick's travel, so that a resting stick never moves the mark.
constexpr SHORT kStickThreshold = 32767 / 3;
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

std::uint32_t bit(PadControl c) { return 1u << static_cast<int>(c); }

struct ButtonBinding {
  WORD button;
  PadControl control;
};

constexpr ButtonBinding kButtons[] = {
    {XINPUT_GAMEPAD_A, PadControl::South},
    {XINPUT_GAMEPAD_B, PadControl::East},
    {XINPUT_GAMEPAD_START, PadControl::Start},
    {XINPUT_GAMEPAD_BACK, PadControl::Back},
    {XINPUT_GAMEPAD_RIGHT_SHOULDER, PadControl::RightShoulder},
    {XINPUT_GAMEPAD_DPAD_LEFT, PadControl::DpadLeft},
    {XINPUT_GAMEPAD_DPAD_UP, PadControl::DpadUp},
    {XINPUT_GAMEPAD_DPAD_RIGHT, PadControl::DpadRight},
    {XINPUT_GAMEPAD_DPAD_DOWN, PadControl::DpadDown},
};

std::uint32_t controlsOf(const XINPUT_GAMEPAD& pad) {
  std::uint32_t held = 0;
  for (const ButtonBinding& b : kButtons) {
    if (pad.wButtons & b.button) held |= bit(b.control);
  }
  if (pad.sThumbLX < -kStickThreshold) held |= bit(PadControl::StickLeft);
  if (pad.sThumbLX > kStickThreshold) held |= bit(PadControl::StickRight);
  // XInput's vertical axis grows upward.
  if (pad.sThumbLY > kStickThreshold) held |= bit(PadControl::StickUp);
  if (pad.sThumbLY < -kStickThreshold) held |= bit(PadControl::StickDown);
  return held;
}

// XInput's four pad slots.
struct Slots {
  int waits[XUSER_MAX_COUNT] = {};  // reads of the pads left before an empty slot is asked again
};

Slots& slots() {
  static Slots s;
  return s;
}

}  // namespace

std::uint32_t xinputControls() {
  const GetStateFn get = getState();
  if (!get) return 0;
  std::uint32_t held = 0;
  for (DWORD i = 0; i < XUSER_MAX_COUNT; ++i) {
    int& wait = slots().waits[i];
    if (wait > 0) {
      --wait;
      continue;
    }
    XINPUT_STATE pad{};
    if (get(i, &pad) == ERROR_SUCCESS) held |= controlsOf(pad.Gamepad);
    else wait = kEmptySlotPause;
  }
  return held;
}

}  // namespace platform::win32
