// The Win32 platform: the multimedia clock, the game window's messages, the
// key state, the message box and the program's folder.
#include <windows.h>
#include <windowsx.h>
#include <mmsystem.h>

#include <cstdio>
#include <string>

#include "platform/common/executable_folder.h"
#include "platform/common/gl_window.h"
#include "platform/event_queue.h"
#include "platform/platform.h"
#include "platform/view_fit.h"
#include "platform/win32/gamepads.h"
#include "platform/win32_common/wide.h"
#include "platform/win32_common/window_messages.h"

namespace platform {

std::uint32_t nowMs() { return timeGetTime(); }
void sleepMs(std::uint32_t ms) { Sleep(ms); }

namespace {

// The period timerPeriodBegin raised the timer to, for its end (0: none).
UINT& raisedPeriod() {
  static UINT period = 0;
  return period;
}

Event command(Command c) {
  Event event{EventType::Command, 0, 0};
  event.command = c;
  return event;
}

EventQueue& pendingEvents() {
  static EventQueue queue;
  return queue;
}

// Game keys pressed since their last takeKeyDown (bit i: Key i).
std::uint32_t& pressedKeys() {
  static std::uint32_t pressed = 0;
  return pressed;
}

// The game key a virtual key counts as, or -1.
int gameKeyOf(WPARAM key) {
  switch (key) {
    case VK_SPACE: return static_cast<int>(Key::Space);
    case 'Z': return static_cast<int>(Key::Z);
    case VK_ESCAPE: return static_cast<int>(Key::Escape);
    case VK_LEFT: return static_cast<int>(Key::Left);
    case VK_UP: return static_cast<int>(Key::Up);
    case VK_RIGHT: return static_cast<int>(Key::Right);
    case VK_DOWN: return static_cast<int>(Key::Down);
    case VK_CONTROL: return static_cast<int>(Key::Control);
    case VK_RETURN: return static_cast<int>(Key::Enter);
    default: return -1;
  }
}

Event pointerEvent(EventType type, LPARAM lParam) {
  int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  glWindowToClient(x, y);
  return {type, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)};
}

// The keys outside the game's nine, by the key's label (the virtual key of
// the layout); a held key's repeats (bit 30) are not new requests.
bool translateKey(UINT message, WPARAM key, LPARAM lParam, Event& event) {
  if (lParam & (1 << 30)) return false;
  const bool alt = message == WM_SYSKEYDOWN && (lParam & (1 << 29));
  switch (key) {
    case 'P': event = command(Command::Pause); return !alt;
    case 'M': event = command(Command::Mute); return !alt;
    case VK_F11: event = command(Command::Fullscreen); return true;
    case VK_F1: event = command(Command::Help); return true;
    case VK_F2: event = command(Command::Options); return true;
    case VK_RETURN:
      if (!alt) return false;
      event = command(Command::Fullscreen);
      return true;
    default: return false;
  }
}

bool handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  EventQueue& queue = pendingEvents();
  result = 0;
  switch (message) {
    case WM_CLOSE:  // the close button, Alt+F4, the task bar: the game decides
    case WM_DESTROY:
      queue.add({EventType::WindowClosed, 0, 0});
      return true;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      swapGlWindow();  // the last frame again
      EndPaint(window, &paint);
      return true;
    }
    case WM_ERASEBKGND:
      result = 1;  // the frame covers everything
      return true;
    case WM_MOUSEMOVE:
      queue.add(pointerEvent(EventType::PointerMoved, lParam));
      return true;
    case WM_LBUTTONDOWN:
      SetCapture(window);  // the release comes back even outside the window
      queue.add(pointerEvent(EventType::ButtonDown, lParam));
      return true;
    case WM_LBUTTONUP:
      ReleaseCapture();
      queue.add(pointerEvent(EventType::ButtonUp, lParam));
      return true;
    case WM_KILLFOCUS:
      queue.add(command(Command::FocusLost));
      return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      Event event{};
      if (translateKey(message, wParam, lParam, event)) {
        queue.add(event);
        return true;  // Alt+Enter must not ring the menu bell
      }
      if (!(lParam & (1 << 30))) {  // not a repeat
        const int gameKey = gameKeyOf(wParam);
        if (gameKey >= 0) pressedKeys() |= 1u << gameKey;
        Event pressed{EventType::KeyPressed, 0, 0};
        pressed.keyCode = static_cast<std::int32_t>(wParam);
        queue.add(pressed);
      }
      return message == WM_KEYDOWN;
    }
    case WM_SYSCHAR:
      return wParam == VK_RETURN;
    case WM_SIZE:
    case WM_GETMINMAXINFO:
      return true;
    case WM_DPICHANGED: {
      // Moved to a monitor of another scale: the size Windows suggests keeps
      // the window as large to the eye.
      if (win32::glWindowFullscreen()) return true;
      const RECT* r = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

void timerPeriodBegin() {
  TIMECAPS caps{};
  if (timeGetDevCaps(&caps, sizeof(caps)) != MMSYSERR_NOERROR) return;
  if (timeBeginPeriod(caps.wPeriodMin) == TIMERR_NOERROR) raisedPeriod() = caps.wPeriodMin;
}

void timerPeriodEnd() {
  if (raisedPeriod() == 0) return;
  timeEndPeriod(raisedPeriod());
  raisedPeriod() = 0;
}

bool pollEvent(Event& event) {
  // Everything the system holds now goes through the window procedure into
  // the game's queue, which merges and drops what a burst brings.
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      pendingEvents().add({EventType::WindowClosed, 0, 0});
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return pendingEvents().take(event);
}

bool keyDown(Key key) {
  if (!win32::glWindowHandle()) return false;
  // The key state as of the messages pumped so far.
  auto held = [](int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; };
  switch (key) {
    case Key::Space: return held(VK_SPACE);
    case Key::Z: return held('Z');
    case Key::Escape: return held(VK_ESCAPE);
    case Key::Left: return held(VK_LEFT);
    case Key::Up: return held(VK_UP);
    case Key::Right: return held(VK_RIGHT);
    case Key::Down: return held(VK_DOWN);
    case Key::Control: return held(VK_CONTROL);
    case Key::Enter: return held(VK_RETURN) && !held(VK_MENU);
  }
  return false;
}

std::uint32_t padControls() { return win32::glWindowHandle() ? win32::xinputControls() : 0; }
// XInput is read, never reported: a press between two reads cannot be seen.
std::uint32_t takePadControls() { return padControls(); }

bool takeKeyDown(Key key) {
  const std::uint32_t bit = 1u << static_cast<int>(key);
  const bool down = keyDown(key) || (pressedKeys() & bit) != 0;
  pressedKeys() &= ~bit;
  return down;
}

// The Windows edition keeps the game's own keys: a name chooses nothing.
bool bindKey(Key, const std::string& name) { return name.empty(); }
std::string keyCodeName(std::int32_t) { return std::string(); }

MenuKey menuKeyOf(std::int32_t keyCode) {
  switch (keyCode) {
    case VK_LEFT: return MenuKey::Left;
    case VK_UP: return MenuKey::Up;
    case VK_RIGHT: return MenuKey::Right;
    case VK_DOWN: return MenuKey::Down;
    case VK_RETURN:
    case VK_SPACE: return MenuKey::Choose;
    case VK_ESCAPE: return MenuKey::Back;
    default: return MenuKey::None;
  }
}

namespace {

// What a window may cover without going off the screen: the work area
// (without the task bar) of the window's monitor, or of the primary one
// before the window opens. Empty when the system does not say.
RECT usableArea() {
  RECT work{};
  if (HWND window = win32::glWindowHandle()) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) return monitor.rcWork;
    return work;
  }
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) return RECT{};
  return work;
}

// The largest scale up to `requested` at which the window fits the usable
// area: a larger window would open partly off the screen.
int fittedScale(int requested, int clientWidth, int clientHeight) {
  const RECT work = usableArea();
  return fittingScale(requested, clientWidth, clientHeight, work.right - work.left, work.bottom - work.top);
}

// The request with a window scale that fits the screen. One line on stderr
// says when the scale falls back.
WindowRequest fittedToTheScreen(const WindowRequest& request) {
  WindowRequest fitted = request;
  if (request.fullscreen) return fitted;
  fitted.scale = fittedScale(request.scale, request.clientWidth, request.clientHeight);
  if (fitted.scale < request.scale) {
    const RECT work = usableArea();
    std::fprintf(stderr, "morvandel: scale %d does not fit the screen's usable %ld x %ld pixels; using scale %d\n",
                 request.scale, work.right - work.left, work.bottom - work.top, fitted.scale);
  }
  return fitted;
}

}  // namespace

bool openWindow(const WindowRequest& wanted, std::string& error) {
  win32::setMessageHandler(handleMessage);
  return openGlWindow(fittedToTheScreen(wanted), true, error);
}
int windowSamples() { return glWindowSamples(); }
bool softwareRasteriser() { return glWindowSoftware(); }
void swapBuffers() { swapGlWindow(); }
// Not yet: the picture on a larger window goes through WGL.
bool presentPicture(const std::uint32_t*, int, int) { return false; }
bool picturesPresentable() { return false; }
std::uint32_t* windowImageFor(int, int, int&) { return nullptr; }
void closeWindow() { closeGlWindow(); }
bool setFullscreen(bool on) { return setGlWindowFullscreen(on); }
// At once, fitted to the screen as at the start; the options' row keeps the
// number chosen, as settings.ini does.
bool setWindowScale(int scale) {
  if (!win32::glWindowHandle()) return false;
  const SIZE picture = win32::glWindowPictureSize();
  return setGlWindowScale(fittedScale(scale, picture.cx, picture.cy));
}
bool drawableSize(int& width, int& height) { return glWindowDrawableSize(width, height); }

void messageBox(const char* text, const char* caption) {
  const std::wstring wideText = win32::widen(text ? text : "");
  const std::wstring wideCaption = win32::widen(caption ? caption : "");
  MessageBoxW(win32::glWindowHandle(), wideText.c_str(), wideCaption.c_str(), MB_OK | MB_ICONINFORMATION);
}

std::string programFolder() { return executableFolder(); }

}  // namespace platform
