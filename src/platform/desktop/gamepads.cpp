#include "platform/desktop/gamepads.h"

#include <vector>

#include "platform/platform.h"

namespace platform {
namespace {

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

struct ButtonBinding {
  SDL_GameControllerButton button;
  PadButton padButton;
};

constexpr ButtonBinding kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PadButton::South},
    {SDL_CONTROLLER_BUTTON_B, PadButton::East},
    {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
};

PadState stateOf(SDL_GameController* pad) {
  PadState state;
  for (const ButtonBinding& b : kButtons) {
    if (SDL_GameControllerGetButton(pad, b.button)) state.buttons |= 1u << static_cast<int>(b.padButton);
  }
  state.stickX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
  state.stickY = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
  return state;
}

// What a button or stick event of an open pad changed: the state that
// event left, read from the event itself for its own control (SDL's state
// of the pad may be newer, a press already let go).
bool padChange(const SDL_Event& e, Event& event) {
  const SDL_JoystickID id = e.type == SDL_CONTROLLERAXISMOTION ? e.caxis.which : e.cbutton.which;
  SDL_GameController* pad = SDL_GameControllerFromInstanceID(id);
  if (!pad) return false;
  event = {EventType::PadChanged};
  event.pad = id;
  event.padState = stateOf(pad);
  if (e.type == SDL_CONTROLLERAXISMOTION) {
    if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) event.padState.stickX = e.caxis.value;
    else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) event.padState.stickY = e.caxis.value;
    return true;
  }
  for (const ButtonBinding& b : kButtons) {
    if (e.cbutton.button != b.button) continue;
    const std::uint32_t bit = 1u << static_cast<int>(b.padButton);
    if (e.type == SDL_CONTROLLERBUTTONDOWN) event.padState.buttons |= bit;
    else event.padState.buttons &= ~bit;
  }
  return true;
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

bool translateGamepadEvent(const SDL_Event& e, Event& event) {
  auto& open = pads();
  switch (e.type) {
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      return padChange(e, event);
    case SDL_CONTROLLERDEVICEADDED: {
      // The same pad may be announced twice (at start-up and by the pump).
      const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
      for (SDL_GameController* pad : open) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return false;
      }
      SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
      if (!pad) return false;
      open.push_back(pad);
      // What it holds already (a button held as it was plugged in).
      event = {EventType::PadChanged};
      event.pad = id;
      event.padState = stateOf(pad);
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      for (auto it = open.begin(); it != open.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
          SDL_GameControllerClose(*it);
          open.erase(it);
          break;
        }
      }
      event = {EventType::PadChanged};  // a pad plugged out holds nothing
      event.pad = e.cdevice.which;
      return true;
    default:
      return false;
  }
}

}  // namespace desktop
}  // namespace platform
