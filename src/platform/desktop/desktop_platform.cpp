// The desktop platform: SDL2 clock, events, window and message box.
#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/event_queue.h"
#include "platform/common/executable_folder.h"
#include "platform/common/draw_way.h"
#include "platform/common/gl_window.h"
#include "platform/desktop/draw_way_probe.h"
#include "platform/desktop/gamepads.h"
#include "platform/platform.h"
#include "platform/view_fit.h"

namespace platform {

std::uint32_t nowMs() { return SDL_GetTicks(); }
void sleepMs(std::uint32_t ms) { SDL_Delay(ms); }
void timerPeriodBegin() {}
void timerPeriodEnd() {}
void onSystemEnding(void (*)(void*), void*) {}

namespace {

// SIGHUP (the terminal or the session went away) ends the game as the
// window's close does; SDL itself turns SIGINT and SIGTERM into its quit.
// A signal handler can only leave a flag, which the pump reads: the one
// value of the process that a handler may write.
volatile std::sig_atomic_t hangUpSeen = 0;
extern "C" void onHangUp(int) { hangUpSeen = 1; }

// A key as the game's vocabulary has it: SDL's names are the vocabulary's
// fixed names, and a key that types a character is named by it.
Event keyEvent(const SDL_KeyboardEvent& key) {
  Event event{key.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp};
  event.keyCode = key.keysym.scancode;
  event.keyName = SDL_GetKeyName(key.keysym.sym);
  event.alt = (key.keysym.mod & KMOD_ALT) != 0;
  event.meta = (key.keysym.mod & KMOD_GUI) != 0;
  return event;
}

// The window changes that move the picture under the pointer.
bool movesThePicture(Uint8 windowEvent) {
  switch (windowEvent) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      return true;
    default:
      return false;
  }
}

// One system event as the game's raw event; false for the events it never
// reads (key repeats, text input, other buttons, window changes other than
// the close, the focus loss and those that move the picture).
bool translate(const SDL_Event& e, Event& event) {
  switch (e.type) {
    case SDL_QUIT:  // also what SIGTERM and SIGINT become
      event = {EventType::WindowClosed};
      return true;
    case SDL_WINDOWEVENT:
      // A picture drawn without GL is sent in parts; what the window
      // system lost goes again whole.
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || movesThePicture(e.window.event)) glWindowExposed();
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        event = {EventType::FocusLost};
        return true;
      }
      if (movesThePicture(e.window.event)) {
        event = {EventType::WindowChanged};
        return true;
      }
      if (e.window.event != SDL_WINDOWEVENT_CLOSE) return false;
      event = {EventType::WindowClosed};
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) return false;
      event = keyEvent(e.key);
      return true;
    case SDL_MOUSEMOTION: {
      int x = e.motion.x, y = e.motion.y;
      glWindowToClient(x, y);
      event = {EventType::PointerMoved, x, y};
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.button != SDL_BUTTON_LEFT) return false;
      int x = e.button.x, y = e.button.y;
      glWindowToClient(x, y);
      event = {e.type == SDL_MOUSEBUTTONDOWN ? EventType::ButtonDown : EventType::ButtonUp, x, y};
      return true;
    }
    default:
      return desktop::translateGamepadEvent(e, event);
  }
}

EventQueue& pendingEvents() {
  static EventQueue queue;
  return queue;
}

}  // namespace

bool pollEvent(Event& event) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  // Everything the system holds now moves to the game's queue, which merges
  // and drops what a burst brings; the game still gets one event per call.
  SDL_PumpEvents();
  EventQueue& queue = pendingEvents();
  if (hangUpSeen != 0) {
    hangUpSeen = 0;
    queue.add({EventType::WindowClosed});
  }
  SDL_Event batch[256];
  int got;
  do {
    got = SDL_PeepEvents(batch, 256, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (int i = 0; i < got; ++i) {
      Event translated{};
      if (translate(batch[i], translated)) queue.add(translated);
    }
  } while (got == 256);
  return queue.take(event);
}

namespace {

// Whether SDL_VIDEODRIVER (a name or a comma-separated list) names `driver`.
bool driverRequested(const char* driver) {
  const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
  const std::size_t length = SDL_strlen(driver);
  for (const char* at = wanted; at && *at;) {
    const char* comma = SDL_strchr(at, ',');
    const std::size_t n = comma ? static_cast<std::size_t>(comma - at) : SDL_strlen(at);
    if (n == length && SDL_strncasecmp(at, driver, n) == 0) return true;
    at = comma ? comma + 1 : nullptr;
  }
  return false;
}

// SDL opens the X input method as it starts, in the environment's locale;
// in a UTF-8 locale Xlib then reads that locale's whole Compose table (11 to
// 17 ms of the launch here, 2 ms in C). The game reads key states and takes
// no text, so SDL starts in the C locale, and the environment is put back
// as it was at once. Nothing else runs yet to see the change.
bool startVideo() {
  const char* previous = std::getenv("LC_ALL");
  const std::string kept = previous ? previous : "";
  setenv("LC_ALL", "C", 1);
  const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (previous) setenv("LC_ALL", kept.c_str(), 1);
  else unsetenv("LC_ALL");
  return started;
}

// SDL tries Wayland where no compositor was named too, and the Wayland
// library then prints a line of its own before the game's ("XDG_RUNTIME_DIR
// is invalid or not set"). Without WAYLAND_DISPLAY the game leaves Wayland
// out of SDL's drivers; a player's own SDL_VIDEODRIVER still wins, since
// the environment overrides a hint.
void skipWaylandWithoutACompositor() {
  const char* compositor = SDL_getenv("WAYLAND_DISPLAY");
  if (compositor && *compositor) return;
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* name = SDL_GetVideoDriver(i);
    if (!name || SDL_strcasecmp(name, "wayland") == 0) continue;
    if (!drivers.empty()) drivers += ',';
    drivers += name;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// SDL's video on a display the player can see; false (video stopped again)
// when it cannot start or would show nothing.
bool startVisibleVideo(std::string& error) {
  skipWaylandWithoutACompositor();
  if (!startVideo()) {
    error = SDL_GetError();
    return false;
  }
  // With no display SDL falls back to drivers that show nothing; the game
  // would then run unseen. They serve only when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool unseen = driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
  if (unseen && !driverRequested(driver)) {
    error = std::string("no display to show it on (SDL_VIDEODRIVER=") + driver + " would run it unseen)";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  return true;
}

// The largest scale up to `scale` at which the window fits the first
// display's usable area (without the panels a desktop keeps): a larger
// window would open partly off the screen, at negative positions where no
// window manager moves it. One line on stderr says when the scale falls
// back.
int scaleThatFits(int scale, int clientWidth, int clientHeight) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return scale;
  const int fitted = fittingScale(scale, clientWidth, clientHeight, usable.w, usable.h);
  if (fitted < scale) {
    std::fprintf(stderr, "morvandel: scale %d does not fit the screen's usable %d x %d pixels; using scale %d\n",
                 scale, usable.w, usable.h, fitted);
  }
  return fitted;
}

// The open window's client area and scale (scale 0: no window).
struct ShownWindow {
  int clientWidth = 0;   // pixels
  int clientHeight = 0;  // pixels
  int scale = 0;         // multiples of the client area
};
ShownWindow& shownWindow() {
  static ShownWindow shown;
  return shown;
}

WindowRequest fittedToTheScreen(const WindowRequest& request) {
  WindowRequest fitted = request;
  if (!request.fullscreen) fitted.scale = scaleThatFits(request.scale, request.clientWidth, request.clientHeight);
  return fitted;
}

}  // namespace

namespace {

// The window with GL, for the GL and shader ways.
bool openWindowWithGl(const WindowRequest& wanted, std::string& error) {
  // Under X the window reaches the GL driver through EGL, not GLX: SDL's
  // GLX start makes and drops a context of its own only to read the
  // extensions, a quarter of the launch on a software rasteriser, and the
  // same driver draws the same pixels either way. SDL takes the choice as
  // its video starts. Where EGL cannot make the window, GLX makes it as
  // before; a player's own SDL_VIDEO_X11_FORCE_EGL wins. A window larger
  // than the picture, or fullscreen, starts through GLX: on a software
  // rasteriser GLX hands each frame to the X server in shared memory, where
  // EGL writes every pixel through the socket, and at four times the
  // picture that is 20 MB a frame, more than the server takes 60 times a
  // second (24 to 34 frames a second at scales 2 to 4 here).
  const bool chooseInterface = !SDL_getenv(SDL_HINT_VIDEO_X11_FORCE_EGL);
  const bool pictureSize = wanted.scale <= 1 && !wanted.fullscreen;
  if (chooseInterface) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, pictureSize ? "1" : "0");
  if (!startVisibleVideo(error)) return false;
  const WindowRequest request = fittedToTheScreen(wanted);
  bool opened = openGlWindow(request, true, error);
  if (!opened && chooseInterface && pictureSize) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
    if (!startVisibleVideo(error)) return false;
    opened = openGlWindow(request, true, error);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);  // the window holds its own reference
  if (opened) shownWindow() = {request.clientWidth, request.clientHeight, std::max(1, request.scale)};
  return opened;
}

bool openWindowWithoutGl(const WindowRequest& wanted, std::string& error) {
  if (!startVisibleVideo(error)) return false;
  const WindowRequest request = fittedToTheScreen(wanted);
  const bool opened = openPictureWindow(request, error);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);  // the window holds its own reference
  if (opened) shownWindow() = {request.clientWidth, request.clientHeight, std::max(1, request.scale)};
  return opened;
}

// The window of the way asked for or known; where neither tells, the GL
// window is opened and its driver asked, and a software rasteriser's
// window is opened again without GL.
bool openWindowOfItsWay(const WindowRequest& wanted, std::string& error) {
  std::optional<DrawWay> way = askedDrawWay();
  const std::string setup = way ? std::string() : desktop::drawingSetup();
  const std::string remembered = way ? std::string() : desktop::rememberedDrawingFile();
  if (!way) way = desktop::knownDrawWay(desktop::gpuDevices(), setup, remembered);
  if (way == DrawWay::Cpu) {
    decideDrawWay(DrawWay::Cpu);
    return openWindowWithoutGl(wanted, error);
  }
  if (!openWindowWithGl(wanted, error)) return false;
  if (way) {
    decideDrawWay(*way);
    return true;
  }
  const DrawWay answer = glWindowSoftware() ? DrawWay::Cpu : DrawWay::Gl;
  desktop::rememberDrawWay(setup, remembered, answer);
  decideDrawWay(answer);
  if (answer == DrawWay::Gl) return true;
  closeGlWindow();
  return openWindowWithoutGl(wanted, error);
}

}  // namespace

bool openWindow(const WindowRequest& wanted, std::string& error) {
  const bool opened = openWindowOfItsWay(wanted, error);
  // The pads start once the first frame is up: SDL's search for them (udev,
  // HID devices) is no part of that frame, and the pads already attached
  // then arrive as device-added events at the next pump.
  if (opened) desktop::askForGamepads();
  // As SDL does with SIGINT and SIGTERM: a hang-up ignored by whoever
  // started the game (nohup) stays ignored.
  if (opened && std::signal(SIGHUP, onHangUp) == SIG_IGN) std::signal(SIGHUP, SIG_IGN);
  return opened;
}
int windowSamples() { return glWindowSamples(); }
bool softwareRasteriser() { return glWindowSoftware(); }
void swapBuffers() {
  swapGlWindow();
  desktop::startAskedGamepads();
}
bool presentPicture(const std::uint32_t* bgra, int width, int height) {
  if (!presentGlWindowPicture(bgra, width, height)) return false;
  desktop::startAskedGamepads();
  return true;
}
bool picturesPresentable() { return glWindowTakesPictures(); }
std::uint32_t* windowImageFor(int width, int height, int& rowPixels) {
  return glWindowImageFor(width, height, rowPixels);
}
void closeWindow() {
  desktop::stopGamepads();
  closeGlWindow();
  shownWindow() = {};
}
bool setFullscreen(bool on) { return setGlWindowFullscreen(on); }
bool setWindowScale(int scale) {
  ShownWindow& shown = shownWindow();
  if (shown.scale == 0) return false;
  const int fitted = scaleThatFits(scale, shown.clientWidth, shown.clientHeight);
  if (!setGlWindowScale(fitted)) return false;
  shown.scale = fitted;
  return true;
}
int windowScale() { return shownWindow().scale; }
bool drawableSize(int& width, int& height) { return glWindowDrawableSize(width, height); }

void messageBox(const char* text, const char* caption) {
  // Without a display the box cannot be shown; the text still reaches the player.
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, nullptr) != 0) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
  }
}

std::string programFolder() { return executableFolder(); }

// Files written on a desktop are already where they last.
void savesChanged(const std::string&) {}

}  // namespace platform
