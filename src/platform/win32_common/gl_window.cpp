// The game's window and its WGL context: a fixed window of the client size
// times the scale, or a borderless one over its monitor when fullscreen.
#include "platform/common/gl_window.h"

#include <windows.h>
#include <GL/gl.h>
#include <GL/wglext.h>

#include <algorithm>
#include <vector>

#include "platform/common/remembered_draw_way.h"
#include "platform/gl_functions.h"
#include "platform/view_fit.h"
#include "platform/win32_common/picture_blit.h"
#include "platform/win32_common/wide.h"
#include "platform/win32_common/window_messages.h"

#ifndef GL_MULTISAMPLE
#define GL_MULTISAMPLE 0x809D
#endif

namespace platform {
namespace {

constexpr DWORD kWindowStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kFullscreenStyle = WS_POPUP;
constexpr wchar_t kClassName[] = L"Windows";
constexpr wchar_t kProbeClassName[] = L"Dummy";

// The one game window (or the simulator's hidden one) and what it holds.
struct WindowState {
  HWND window = nullptr;      // null while none is open
  HDC dc = nullptr;           // the window's own device context, kept while it lives
  HGLRC context = nullptr;    // current on the game thread while the window lives; null for a picture window
  std::string renderer;       // the context's GL_RENDERER; empty without one
  HICON icon = nullptr;       // the window's icon made from the request's pixels, or null
  int samples = 0;            // samples per pixel of the format chosen (0: not multisampled)
  bool software = false;      // the context draws on the CPU
  int clientWidth = 0;        // the picture's size, pixels
  int clientHeight = 0;       // pixels
  bool fullscreen = false;    // borderless over its monitor now
  RECT windowedRect{};        // screen pixels: the outer rectangle before fullscreen
  PictureBlit blit;           // a picture window's way of putting pictures on it
  win32::MessageHandler handler = nullptr;  // the twin's message hook, or null
};

WindowState& state() {
  static WindowState s;
  return s;
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (state().handler && state().handler(window, message, wParam, lParam, result)) return result;
  return DefWindowProcW(window, message, wParam, lParam);
}

// One constant record for the probe and the window: double-buffered RGBA,
// 24 colour bits, 16 depth bits.
PIXELFORMATDESCRIPTOR pixelFormat() {
  PIXELFORMATDESCRIPTOR pfd{};
  pfd.nSize = sizeof(pfd);
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 24;
  pfd.cDepthBits = 16;
  pfd.iLayerType = PFD_MAIN_PLANE;
  return pfd;
}

std::string rendererName() {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return renderer ? renderer : "";
}

bool softwareRenderer() { return softwareRendererName(rendererName()); }

struct FormatChoice {
  int format = 0;   // the pixel format index; 0: none found through the extension
  int samples = 0;  // samples per pixel of that format
};

// The multisampled format through a throwaway context on a hidden probe
// window: the extension that chooses it exists only once some context is
// current. 4 samples, then 2, then none. A driver may answer "true" with no
// format for a count it lacks, so an empty answer also moves on to the
// next count. On a software rasteriser a player's window takes the plain
// format: there every sample costs as much as a pixel.
FormatChoice chooseThroughProbe(HINSTANCE instance, bool realTime) {
  FormatChoice choice;
  WNDCLASSEXW probeClass{};
  probeClass.cbSize = sizeof(probeClass);
  probeClass.lpfnWndProc = DefWindowProcW;
  probeClass.hInstance = instance;
  probeClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  probeClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  probeClass.lpszClassName = kProbeClassName;
  RegisterClassExW(&probeClass);  // already registered by an earlier window: fine
  HWND probe = CreateWindowExW(0, kProbeClassName, L"PROBEWND", kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT, 32, 32,
                               nullptr, nullptr, instance, nullptr);
  if (!probe) return choice;
  HDC dc = GetDC(probe);
  wglMakeCurrent(nullptr, nullptr);
  const PIXELFORMATDESCRIPTOR pfd = pixelFormat();
  const int classic = ChoosePixelFormat(dc, &pfd);
  HGLRC context = nullptr;
  if (classic != 0 && SetPixelFormat(dc, classic, &pfd)) context = wglCreateContext(dc);
  if (context && wglMakeCurrent(dc, context)) {
    auto choose = reinterpret_cast<PFNWGLCHOOSEPIXELFORMATARBPROC>(
        reinterpret_cast<void*>(wglGetProcAddress("wglChoosePixelFormatARB")));
    const bool plain = realTime && softwareRenderer();
    for (int samples = 4; choose && !plain && samples >= 0; samples -= 2) {
      const int attributes[] = {
          WGL_DRAW_TO_WINDOW_ARB, 1, WGL_SUPPORT_OPENGL_ARB, 1,
          WGL_ACCELERATION_ARB, WGL_FULL_ACCELERATION_ARB,
          WGL_COLOR_BITS_ARB, 24, WGL_ALPHA_BITS_ARB, 8, WGL_DEPTH_BITS_ARB, 16,
          WGL_STENCIL_BITS_ARB, 0, WGL_DOUBLE_BUFFER_ARB, 1,
          WGL_SAMPLE_BUFFERS_ARB, samples > 0 ? 1 : 0, WGL_SAMPLES_ARB, samples, 0, 0};
      const float noFloats[] = {0, 0};
      int format = 0;
      UINT count = 0;
      if (choose(dc, attributes, noFloats, 1, &format, &count) && count > 0 && format > 0) {
        choice.format = format;
        choice.samples = samples;
        break;
      }
    }
  }
  wglMakeCurrent(nullptr, nullptr);
  if (context) wglDeleteContext(context);
  ReleaseDC(probe, dc);
  DestroyWindow(probe);
  return choice;
}

// The HICON of a 32 x 32 R G B A picture, top row first.
HICON iconFromRgba(const std::uint8_t* rgba) {
  if (!rgba) return nullptr;
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof(header);
  header.bV5Width = 32;
  header.bV5Height = -32;  // top row first
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  HDC screen = GetDC(nullptr);
  void* bits = nullptr;
  HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!colour || !bits) return nullptr;
  auto* out = static_cast<std::uint8_t*>(bits);
  for (int i = 0; i < 32 * 32; ++i) {
    out[i * 4 + 0] = rgba[i * 4 + 2];
    out[i * 4 + 1] = rgba[i * 4 + 1];
    out[i * 4 + 2] = rgba[i * 4 + 0];
    out[i * 4 + 3] = rgba[i * 4 + 3];
  }
  HBITMAP mask = CreateBitmap(32, 32, 1, 1, nullptr);
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = mask;
  info.hbmColor = colour;
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(colour);
  return icon;
}

// Dots per inch of the window's monitor (96 without per-monitor awareness).
UINT windowDpi(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  const UINT dpi = getDpi && window ? getDpi(window) : 96;
  return dpi ? dpi : 96;
}

// The outer size of a window whose client area is width x height.
SIZE outerSize(int width, int height) {
  RECT rect{0, 0, width, height};
  AdjustWindowRectEx(&rect, kWindowStyle, FALSE, 0);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

HINSTANCE instanceHandle() { return GetModuleHandleW(nullptr); }

bool registerWindowClass() {
  static bool registered = false;
  if (registered) return true;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  // The device context is taken once and kept: the class owns one.
  windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
  windowClass.lpfnWndProc = windowProcedure;
  windowClass.hInstance = instanceHandle();
  windowClass.hIcon = LoadIconW(instanceHandle(), L"IDI_ICON");
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kClassName;
  registered = RegisterClassExW(&windowClass) != 0;
  return registered;
}

// Windows' scaling would stretch a window that does not say it draws at
// the monitor's own resolution; this one does, and grows by the monitor's
// scale itself.
void becomeDpiAware() {
  static bool done = false;
  if (done) return;
  done = true;
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  using SetContextFn = BOOL(WINAPI*)(HANDLE);
  if (auto setContext = reinterpret_cast<SetContextFn>(
          reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")))) {
    if (setContext(reinterpret_cast<HANDLE>(-4))) return;  // per monitor, version 2
  }
  SetProcessDPIAware();
}

void placeFullscreen(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& r = monitor.rcMonitor;
  SetWindowPos(window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
}

std::string lastError(const char* what) {
  return std::string(what) + " failed (error " + std::to_string(GetLastError()) + ")";
}

}  // namespace

namespace {

// The game window of the request's size, hidden, with its device context
// and icon; false (nothing left open) when the system gives none.
bool createGameWindow(const WindowRequest& request, bool visible, std::string& error) {
  WindowState& s = state();
  becomeDpiAware();
  if (!registerWindowClass()) {
    error = lastError("RegisterClassExW");
    return false;
  }
  const int scale = std::max(1, request.scale);
  const std::wstring title = win32::widen(request.title ? request.title : "");
  const SIZE outer = outerSize(request.clientWidth * scale, request.clientHeight * scale);
  s.window = CreateWindowExW(0, kClassName, title.c_str(), kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT, outer.cx,
                             outer.cy, nullptr, nullptr, instanceHandle(), nullptr);
  if (!s.window) {
    error = lastError("CreateWindowExW");
    return false;
  }
  // On a monitor scaled beyond 100 % the window grows with it.
  const UINT dpi = windowDpi(s.window);
  if (visible && dpi != 96) {
    const SIZE scaled = outerSize(MulDiv(request.clientWidth * scale, dpi, 96), MulDiv(request.clientHeight * scale, dpi, 96));
    SetWindowPos(s.window, nullptr, 0, 0, scaled.cx, scaled.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  s.dc = GetDC(s.window);
  s.clientWidth = request.clientWidth;
  s.clientHeight = request.clientHeight;
  s.icon = iconFromRgba(request.iconRgba);
  if (s.icon) {
    SendMessageW(s.window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(s.icon));
    SendMessageW(s.window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(s.icon));
  }
  return true;
}

void showGameWindow(const WindowRequest& request) {
  WindowState& s = state();
  if (request.fullscreen) setGlWindowFullscreen(true);
  ShowWindow(s.window, SW_SHOW);
  SetForegroundWindow(s.window);
  UpdateWindow(s.window);
}

}  // namespace

bool openGlWindow(const WindowRequest& request, bool visible, std::string& error) {
  WindowState& s = state();
  if (s.window) return true;
  const bool realTime = visible || request.realTime;
  becomeDpiAware();
  const FormatChoice choice = chooseThroughProbe(instanceHandle(), realTime);
  if (!createGameWindow(request, visible, error)) return false;
  const PIXELFORMATDESCRIPTOR pfd = pixelFormat();
  const int format = choice.format ? choice.format : ChoosePixelFormat(s.dc, &pfd);
  if (format == 0 || !SetPixelFormat(s.dc, format, &pfd) || !(s.context = wglCreateContext(s.dc)) ||
      !wglMakeCurrent(s.dc, s.context)) {
    error = lastError("the GL context");
    closeGlWindow();
    return false;
  }
  s.samples = choice.format ? choice.samples : 0;
  s.renderer = rendererName();
  s.software = softwareRendererName(s.renderer);
  // Swaps must not wait for the display: the main loop sets the pace.
  if (auto swapInterval = reinterpret_cast<PFNWGLSWAPINTERVALEXTPROC>(
          reinterpret_cast<void*>(wglGetProcAddress("wglSwapIntervalEXT")))) {
    swapInterval(0);
  }
  glEnable(GL_MULTISAMPLE);
  glClearColor(1, 1, 1, 1);
  if (visible) showGameWindow(request);
  return true;
}

// No pixel format is set and no WGL call made: opengl32 never reaches a
// driver.
bool openPictureWindow(const WindowRequest& request, std::string& error) {
  WindowState& s = state();
  if (s.window) return true;
  if (!createGameWindow(request, true, error)) return false;
  s.blit = PictureBlit{};
  showGameWindow(request);
  return true;
}

bool presentGlWindowPicture(const std::uint32_t* bgra, int width, int height) {
  WindowState& s = state();
  if (!s.window || s.context || !s.dc) return false;
  int areaWidth = 0, areaHeight = 0;
  glWindowDrawableSize(areaWidth, areaHeight);
  return s.blit.show(s.dc, bgra, width, height, areaWidth, areaHeight);
}

bool glWindowTakesPictures() { return state().window && !state().context; }

// GDI copies the picture from memory of the program's own: there is no
// window image to draw into.
std::uint32_t* glWindowImageFor(int, int, int&) { return nullptr; }

bool openOffscreenGlWindow(const WindowRequest& request, std::string& error) {
  return openGlWindow(request, false, error);
}

void* glFunction(const char* name) {
  void* f = reinterpret_cast<void*>(wglGetProcAddress(name));
  // Some drivers answer 1, 2, 3 or -1 for "not here".
  const auto value = reinterpret_cast<std::intptr_t>(f);
  if (value >= -1 && value <= 3) return nullptr;
  return f;
}

// No second context through WGL yet: the first frame's shaders are
// compiled on the window's thread alone.
SideContext::SideContext() = default;
SideContext::~SideContext() = default;

int glWindowSamples() { return state().samples; }
bool glWindowSoftware() { return state().software; }

void swapGlWindow() {
  if (state().dc && state().context) SwapBuffers(state().dc);
}

bool setGlWindowFullscreen(bool on) {
  WindowState& s = state();
  if (!s.window) return false;
  if (on == s.fullscreen) return true;
  if (on) {
    GetWindowRect(s.window, &s.windowedRect);
    SetWindowLongPtrW(s.window, GWL_STYLE, kFullscreenStyle | WS_VISIBLE);
    placeFullscreen(s.window);
  } else {
    SetWindowLongPtrW(s.window, GWL_STYLE, kWindowStyle | WS_VISIBLE);
    const RECT& r = s.windowedRect;
    SetWindowPos(s.window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOOWNERZORDER);
  }
  s.fullscreen = on;
  return true;
}

bool setGlWindowScale(int scale) {
  WindowState& s = state();
  if (!s.window) return false;
  // As large to the eye as it opened: on a monitor scaled beyond 100 % the
  // window grows with it.
  const UINT dpi = windowDpi(s.window);
  const int factor = std::max(1, scale);
  const SIZE outer = outerSize(MulDiv(s.clientWidth * factor, dpi, 96), MulDiv(s.clientHeight * factor, dpi, 96));
  // Centred on what its monitor leaves free of the task bar, its title bar
  // on the screen.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(s.window, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  const int left = std::max(work.left, work.left + (work.right - work.left - outer.cx) / 2);
  const int top = std::max(work.top, work.top + (work.bottom - work.top - outer.cy) / 2);
  const RECT placed{left, top, left + outer.cx, top + outer.cy};
  if (s.fullscreen) {
    s.windowedRect = placed;  // taken when it leaves fullscreen
    return true;
  }
  SetWindowPos(s.window, nullptr, left, top, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

bool glWindowDrawableSize(int& width, int& height) {
  if (!state().window) return false;
  RECT client{};
  GetClientRect(state().window, &client);
  width = client.right - client.left;
  height = client.bottom - client.top;
  return true;
}

void glWindowToClient(int& x, int& y) {
  WindowState& s = state();
  if (!s.window) return;
  int width = 0, height = 0;
  glWindowDrawableSize(width, height);
  const ViewRect view = fitView(width, height, s.clientWidth, s.clientHeight);
  x = areaToPicture(x, view.x, view.width, s.clientWidth);
  y = areaToPicture(y, view.y, view.height, s.clientHeight);
}

void closeGlWindow() {
  WindowState& s = state();
  if (s.context) {
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(s.context);
  }
  if (s.window) {
    // The window goes without a close request reaching the game again.
    const win32::MessageHandler handler = s.handler;
    s.handler = nullptr;
    if (s.dc) ReleaseDC(s.window, s.dc);
    DestroyWindow(s.window);
    s.handler = handler;
  }
  if (s.icon) DestroyIcon(s.icon);
  const win32::MessageHandler handler = s.handler;
  s = WindowState{};
  s.handler = handler;
}

namespace win32 {

void setMessageHandler(MessageHandler handler) { state().handler = handler; }
HWND glWindowHandle() { return state().window; }
bool glWindowFullscreen() { return state().fullscreen; }
SIZE glWindowPictureSize() { return {state().clientWidth, state().clientHeight}; }
const std::string& glWindowRenderer() { return state().renderer; }
void glWindowExposed() { state().blit.barsLost(); }

}  // namespace win32
}  // namespace platform
