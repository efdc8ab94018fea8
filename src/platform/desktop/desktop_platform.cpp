// The desktop platform: SDL2 clock, events, keyboard, window and message box.
#include <SDL.h>

#include <cstdio>

#include "platform/common/executable_folder.h"
#include "platform/common/gl_window.h"
#include "platform/platform.h"

namespace platform {

std::uint32_t nowMs() { return SDL_GetTicks(); }
void sleepMs(std::uint32_t ms) { SDL_Delay(ms); }
void timerPeriodBegin() {}
void timerPeriodEnd() {}

bool pollEvent(Event& event) {
  SDL_Event e;
  if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_PollEvent(&e)) return false;
  switch (e.type) {
    case SDL_QUIT:
      event = {EventType::WindowClosed, 0, 0};
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event != SDL_WINDOWEVENT_CLOSE) return false;
      event = {EventType::WindowClosed, 0, 0};
      return true;
    case SDL_MOUSEMOTION:
      event = {EventType::PointerMoved, static_cast<std::uint16_t>(e.motion.x),
               static_cast<std::uint16_t>(e.motion.y)};
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) return false;
      event = {e.type == SDL_MOUSEBUTTONDOWN ? EventType::ButtonDown : EventType::ButtonUp,
               static_cast<std::uint16_t>(e.button.x), static_cast<std::uint16_t>(e.button.y)};
      return true;
    default:
      return false;
  }
}

bool keyDown(Key key) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  const Uint8* state = SDL_GetKeyboardState(nullptr);
  switch (key) {
    case Key::Space: return state[SDL_SCANCODE_SPACE];
    case Key::Z: return state[SDL_SCANCODE_Z];
    case Key::Escape: return state[SDL_SCANCODE_ESCAPE];
    case Key::Left: return state[SDL_SCANCODE_LEFT];
    case Key::Up: return state[SDL_SCANCODE_UP];
    case Key::Right: return state[SDL_SCANCODE_RIGHT];
    case Key::Down: return state[SDL_SCANCODE_DOWN];
    case Key::Control: return state[SDL_SCANCODE_LCTRL] || state[SDL_SCANCODE_RCTRL];
    case Key::Enter: return state[SDL_SCANCODE_RETURN] || state[SDL_SCANCODE_KP_ENTER];
  }
  return false;
}

bool openWindow(const WindowRequest& request, std::string& error) {
  return openGlWindow(request, true, error);
}
int windowSamples() { return glWindowSamples(); }
void swapBuffers() { swapGlWindow(); }
void closeWindow() { closeGlWindow(); }

void messageBox(const char* text, const char* caption) {
  // Without a display the box cannot be shown; the text still reaches the player.
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, nullptr) != 0) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
  }
}

std::string programFolder() { return executableFolder(); }

}  // namespace platform
