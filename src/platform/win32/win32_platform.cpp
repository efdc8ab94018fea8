// The Win32 platform: the multimedia clock, the game window's messages as
// raw events, the message box and the program's folder.
#include <windows.h>
#include <windowsx.h>
#include <mmsystem.h>

#include <cstdio>
#include <string>

#include "platform/common/draw_way.h"
#include "platform/common/executable_folder.h"
#include "platform/common/gl_window.h"
#include "platform/common/remembered_draw_way.h"
#include "platform/event_queue.h"
#include "platform/key_names.h"
#include "platform/platform.h"
#include "platform/view_fit.h"
#include "platform/win32/draw_way_probe.h"
#include "platform/win32/gamepads.h"
#include "platform/win32_common/wide.h"
#include "platform/win32_common/window_messages.h"

namespace platform {

std::uint32_t nowMs() { return timeGetTime(); }
void sleepMs(std::uint32_t ms) { Sleep(ms); }

namespace {

// How often the pads are read, in ms: about once a frame.
constexpr std::uint32_t kPadReadMs = 16;

// The period timerPeriodBegin raised the timer to, for its end (0: none).
UINT& raisedPeriod() {
  static UINT period = 0;
  return period;
}

// What onSystemEnding asked to run when the session ends.
struct SystemEnding {
  void (*ending)(void*) = nullptr;
  void* argument = nullptr;
};
SystemEnding& systemEnding() {
  static SystemEnding registered;
  return registered;
}

EventQueue& pendingEvents() {
  static EventQueue queue;
  return queue;
}

// The name of a key by its virtual key and its scan code (bit 8: the
// extended flag), in the platforms' one vocabulary; empty for a key it has
// no name for.
std::string keyName(WPARAM virtualKey, unsigned scan) {
  const bool extended = (scan & 0x100u) != 0;
  switch (virtualKey) {
    case VK_SPACE: return key_name::kSpace;
    case VK_RETURN: return extended ? key_name::kKeypadEnter : key_name::kReturn;
    case VK_ESCAPE: return key_name::kEscape;
    case VK_LEFT: return key_name::kLeft;
    case VK_UP: return key_name::kUp;
    case VK_RIGHT: return key_name::kRight;
    case VK_DOWN: return key_name::kDown;
    case VK_CONTROL: return extended ? key_name::kRightCtrl : key_name::kLeftCtrl;
    case VK_SHIFT: return (scan & 0xffu) == 0x36 ? "Right Shift" : "Left Shift";
    case VK_MENU: return extended ? "Right Alt" : "Left Alt";
    case VK_LWIN: return "Left GUI";
    case VK_RWIN: return "Right GUI";
    case VK_TAB: return "Tab";
    case VK_BACK: return "Backspace";
    case VK_DELETE: return "Delete";
    case VK_INSERT: return "Insert";
    case VK_HOME: return "Home";
    case VK_END: return "End";
    case VK_PRIOR: return "PageUp";
    case VK_NEXT: return "PageDown";
    case VK_CAPITAL: return "CapsLock";
    case VK_NUMLOCK: return "Numlock";
    case VK_SCROLL: return "ScrollLock";
    case VK_SNAPSHOT: return "PrintScreen";
    case VK_PAUSE: return "Pause";
    case VK_APPS: return "Application";
    case VK_DECIMAL: return "Keypad .";
    case VK_ADD: return "Keypad +";
    case VK_SUBTRACT: return "Keypad -";
    case VK_MULTIPLY: return "Keypad *";
    case VK_DIVIDE: return "Keypad /";
    default: break;
  }
  if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) {
    return "Keypad " + std::to_string(virtualKey - VK_NUMPAD0);
  }
  if (virtualKey >= VK_F1 && virtualKey <= VK_F12) return "F" + std::to_string(virtualKey - VK_F1 + 1);
  // The character the key types on the player's layout, unshifted (the top
  // bit marks a dead key, whose character it still is).
  const UINT character = MapVirtualKeyW(static_cast<UINT>(virtualKey), MAPVK_VK_TO_CHAR) & 0x7fffu;
  return keyNameOfCharacter(static_cast<char32_t>(character));
}

Event keyEvent(UINT message, WPARAM virtualKey, LPARAM lParam) {
  const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  Event event{down ? EventType::KeyDown : EventType::KeyUp};
  const unsigned scan = static_cast<unsigned>(lParam >> 16) & 0x1ffu;
  event.keyCode = static_cast<std::int32_t>(scan);
  if (!down) return event;
  event.keyName = keyName(virtualKey, scan);
  event.alt = (lParam & (1 << 29)) != 0;
  event.meta = (GetKeyState(VK_LWIN) & 0x8000) != 0 || (GetKeyState(VK_RWIN) & 0x8000) != 0;
  return event;
}

Event pointerEvent(EventType type, LPARAM lParam) {
  int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  glWindowToClient(x, y);
  return {type, x, y};
}

bool handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  EventQueue& queue = pendingEvents();
  result = 0;
  switch (message) {
    case WM_CLOSE:  // the close button, Alt+F4, the task bar: the game decides
    case WM_DESTROY:
      queue.add({EventType::WindowClosed});
      return true;
    case WM_ENDSESSION:
      // The system ends the process once this returns: what must last is
      // written now, and the loop ends if it gets the chance.
      if (wParam) {
        if (systemEnding().ending) systemEnding().ending(systemEnding().argument);
        queue.add({EventType::WindowClosed});
      }
      return true;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      swapGlWindow();  // the last frame again (a picture window's comes with the next frame)
      win32::glWindowExposed();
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
      queue.add({EventType::FocusLost});
      return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
      if (!(down && (lParam & (1 << 30)))) queue.add(keyEvent(message, wParam, lParam));  // not a repeat
      // Alt+Enter must not ring the menu bell, and Alt or F10 alone must not
      // take the keys into the window's menu (either may be a chosen key);
      // the system keeps Alt+F4 and Alt+Space.
      return message == WM_KEYDOWN || message == WM_KEYUP || wParam == VK_RETURN || wParam == VK_MENU ||
             wParam == VK_F10;
    }
    case WM_SYSCHAR:
      return wParam == VK_RETURN;
    case WM_SHOWWINDOW:
    case WM_MOVE:
    case WM_SIZE:
      // The picture moved under the pointer, which may rest.
      queue.add({EventType::WindowChanged});
      return message == WM_SIZE;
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

void onSystemEnding(void (*ending)(void*), void* argument) { systemEnding() = SystemEnding{ending, argument}; }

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
      pendingEvents().add({EventType::WindowClosed});
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // XInput is read, never reported: about once a frame, what changed.
  static std::uint32_t lastPadRead = 0;
  if (win32::glWindowHandle() && nowMs() - lastPadRead >= kPadReadMs) {
    lastPadRead = nowMs();
    win32::readPads(pendingEvents());
  }
  return pendingEvents().take(event);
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

// The open window's scale (0: no window).
int& shownScale() {
  static int scale = 0;
  return scale;
}

namespace {

// Whether a window whose only GL is a software rasteriser other than GDI
// Generic (Mesa's llvmpipe, through wine or Mesa's opengl32) draws on the
// CPU unasked; as the desktop decides for the same rasterisers.
constexpr bool kCpuOverSoftwareGl = false;

// The window of the way asked for (MORVANDEL_DRAW=gl or cpu; es2 draws
// with GL, which is all this GL library has) or known; where neither tells,
// the GL window is opened and its driver asked, and one whose renderer
// the CPU outdraws is opened again without GL.
bool openWindowOfItsWay(const WindowRequest& request, std::string& error) {
  std::optional<DrawWay> way = askedDrawWay();
  if (way == DrawWay::Es2) way = DrawWay::Gl;
  const std::string adapters = way ? std::string() : win32::displayAdapters();
  const std::string remembered = way ? std::string() : win32::rememberedDrawingFile();
  if (!way) way = win32::knownDrawWay(adapters, remembered);
  if (way == DrawWay::Cpu) {
    decideDrawWay(DrawWay::Cpu);
    return openPictureWindow(request, error);
  }
  if (!openGlWindow(request, true, error)) return false;
  if (way) {
    decideDrawWay(*way);
    return true;
  }
  const DrawWay answer = wayForRenderer(win32::glWindowRenderer(), kCpuOverSoftwareGl);
  win32::rememberDrawWay(adapters, remembered, answer);
  decideDrawWay(answer);
  if (answer == DrawWay::Gl) return true;
  closeGlWindow();
  return openPictureWindow(request, error);
}

}  // namespace

bool openWindow(const WindowRequest& wanted, std::string& error) {
  win32::setMessageHandler(handleMessage);
  const WindowRequest request = fittedToTheScreen(wanted);
  if (!openWindowOfItsWay(request, error)) return false;
  shownScale() = request.scale < 1 ? 1 : request.scale;
  return true;
}
int windowSamples() { return glWindowSamples(); }
bool softwareRasteriser() { return glWindowSoftware(); }
void swapBuffers() { swapGlWindow(); }
// A picture window's, through GDI at any size; a GL window takes none.
bool presentPicture(const std::uint32_t* bgra, int width, int height) {
  return presentGlWindowPicture(bgra, width, height);
}
bool picturesPresentable() { return glWindowTakesPictures(); }
std::uint32_t* windowImageFor(int width, int height, int& rowPixels) {
  return glWindowImageFor(width, height, rowPixels);
}
void closeWindow() {
  closeGlWindow();
  shownScale() = 0;
}
bool setFullscreen(bool on) { return setGlWindowFullscreen(on); }
// At once, fitted to the screen as at the start; the options' row then
// shows the scale the window really has.
bool setWindowScale(int scale) {
  if (!win32::glWindowHandle()) return false;
  const SIZE picture = win32::glWindowPictureSize();
  const int fitted = fittedScale(scale, picture.cx, picture.cy);
  if (!setGlWindowScale(fitted)) return false;
  shownScale() = fitted;
  return true;
}
int windowScale() { return shownScale(); }
bool drawableSize(int& width, int& height) { return glWindowDrawableSize(width, height); }

void messageBox(const char* text, const char* caption) {
  const std::wstring wideText = win32::widen(text ? text : "");
  const std::wstring wideCaption = win32::widen(caption ? caption : "");
  MessageBoxW(win32::glWindowHandle(), wideText.c_str(), wideCaption.c_str(), MB_OK | MB_ICONINFORMATION);
}

std::string programFolder() { return executableFolder(); }

// Files written on Windows are already where they last.
void savesChanged(const std::string&) {}

}  // namespace platform
