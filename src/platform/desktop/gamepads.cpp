/*
 * Turns SDL's controller events and state into one bit mask of PadControls, merged over the open
 * pads. Starting takes two steps: a request sets a flag, and startAskedGamepads uses it up. After
 * that, handleGamepadEvent keeps the shared list of pads in step with the device events and
 * latches each press. padControls polls the listed pads for what is held now; takePadControls adds
 * the latch and empties it.
 */
#include "platform/desktop/gamepads.h"

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace platform {
namespace {

// A third of the stick's travel, so that a resting stick never moves the mark.
constexpr Sint16 kStickThreshold = 32767 / 3;

// The pads opened so far, in the order they came.
std::vector<SDL_GameController*>& pads() {
  static std::vector<SDL_GameController*> open;
  return open;
}

// Whether the pads are to start at the next presented frame.
bool& gamepadsAsked() {
  static bool asked = false;
  return asked;
}

// The enum's order fixes the mask: South is bit 0 and StickDown, the thirteenth, is bit 12 (4096),
// so all fit in 32 bits.
std::uint32_t bit(PadControl c) { return 1u << static_cast<int>(c); }

struct ButtonBinding {
  SDL_GameControllerButton button;
  PadControl control;
};

// Both the polling and the press latch read this table, so a button added here works in both; one
// not listed is ignored.
constexpr ButtonBinding kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PadControl::South},
    {SDL_CONTROLLER_BUTTON_B, PadControl::East},
    {SDL_CONTROLLER_BUTTON_START, PadControl::Start},
    {SDL_CONTROLLER_BUTTON_BACK, PadControl::Back},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadControl::RightShoulder},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadControl::DpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadControl::DpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadControl::DpadRight},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadControl::DpadDown},
};

std::uint32_t controlsOf(SDL_GameController* pad) {
  std::uint32_t held = 0;
  for (const ButtonBinding& b : kButtons) {
    if (SDL_GameControllerGetButton(pad, b.button)) held |= bit(b.control);
  }
  const Sint16 x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
  const Sint16 y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
  // The comparison is strict: 32767 / 3 is 10922, so a reading of 10922 is still at rest and 10923
  // counts. SDL's y axis grows downwards, hence up is the negative side.
  if (x < -kStickThreshold) held |= bit(PadControl::StickLeft);
  if (x > kStickThreshold) held |= bit(PadControl::StickRight);
  if (y < -kStickThreshold) held |= bit(PadControl::StickUp);
  if (y > kStickThreshold) held |= bit(PadControl::StickDown);
  return held;
}

// Controls pressed since the last takePadControls (bit i: PadControl i).
std::uint32_t& pressedControls() {
  static std::uint32_t pressed = 0;
  return pressed;
}

// Latches what goes down between two polls, which controlsOf would miss if it were released again
// before the next one. Releases clear nothing here; only takePadControls does.
void notePadPress(const SDL_Event& event) {
  if (event.type == SDL_CONTROLLERBUTTONDOWN) {
    for (const ButtonBinding& b : kButtons) {
      if (event.cbutton.button == b.button) pressedControls() |= bit(b.control);
    }
  } else if (event.type == SDL_CONTROLLERAXISMOTION) {
    const Sint16 v = event.caxis.value;
    if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
      if (v < -kStickThreshold) pressedControls() |= bit(PadControl::StickLeft);
      if (v > kStickThreshold) pressedControls() |= bit(PadControl::StickRight);
    } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
      if (v < -kStickThreshold) pressedControls() |= bit(PadControl::StickUp);
      if (v > kStickThreshold) pressedControls() |= bit(PadControl::StickDown);
    }
  }
}

}  // namespace

namespace desktop {

bool startGamepads() {
  // SDL counts subsystem starts, so a second one would outlast the single quit in stopGamepads.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return true;
  return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void askForGamepads() { gamepadsAsked() = true; }

void startAskedGamepads() {
  if (!gamepadsAsked()) return;
  // Cleared before the attempt, so a failed start is not tried again every frame.
  gamepadsAsked() = false;
  startGamepads();  // without them the keyboard and mouse still play
}

void stopGamepads() {
  gamepadsAsked() = false;
  // The pads are closed while their subsystem still runs, and the list is emptied so that
  // padControls never polls a closed pad.
  for (SDL_GameController* pad : pads()) SDL_GameControllerClose(pad);
  pads().clear();
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool handleGamepadEvent(const SDL_Event& event) {
  notePadPress(event);
  auto& open = pads();
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    // The same pad may be announced twice (at start-up and by the pump).
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(event.cdevice.which);
    // Instance ids are compared because `which` is a device index in an added event, but an
    // instance id in a removed one.
    for (SDL_GameController* pad : open) {
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return true;
    }
    if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) open.push_back(pad);
    return true;
  }
  if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
    for (auto it = open.begin(); it != open.end(); ++it) {
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == event.cdevice.which) {
        SDL_GameControllerClose(*it);
        open.erase(it);
        // The erase invalidates the iterator, so the loop must end here.
        break;
      }
    }
    return true;
  }
  return false;
}

}  // namespace desktop

std::uint32_t padControls() {
  std::uint32_t held = 0;
  for (SDL_GameController* pad : pads()) held |= controlsOf(pad);
  return held;
}

std::uint32_t takePadControls() {
  // South tapped and released between two calls: the latch holds 1 and the poll gives 0, so this
  // call returns 1 and the next 0.
  const std::uint32_t pressed = pressedControls();
  pressedControls() = 0;
  return pressed | padControls();
}

}  // namespace platform
