#include "platform/common/gl_window.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/gl_functions.h"
#include "platform/picture_scaling.h"
#include "platform/view_fit.h"

namespace platform {
namespace {

SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;
int samples = 0;
bool software = false;  // the context draws on the CPU
// The client area the game draws and reads the pointer in, whatever the
// window's size.
int clientWidth = 0;
int clientHeight = 0;
PictureScaler scaler;  // pictures put on the window without the GL driver

void requestFormat(int sampleCount) {
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  // Nothing is depth-tested: a depth buffer would only cost memory.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, sampleCount > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, sampleCount);
}

// Mesa's software rasteriser starts a thread per processor by default. A
// frame of 640 x 480 is a few milliseconds of filling, and handing each of
// its three batches to threads of its own and waiting for them costs more
// than it saves: with none the game's thread fills them itself, at each
// flush, in less CPU time all told (30% of a core at the title against 36%
// with two threads). A player's own LP_NUM_THREADS wins.
constexpr const char* kSoftwareRasterThreads = "0";

// A rasteriser on the CPU pays for every sample of every pixel: there 4
// samples cost more than the rest of the frame, where a GPU gives them
// almost for free.
bool softwareRenderer() {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!renderer) return false;
  for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader", "GDI Generic"}) {
    if (std::strstr(renderer, name)) return true;
  }
  return false;
}

// Makes the window and its context with `sampleCount` samples per pixel,
// hidden; false (nothing left open) when the driver gives neither.
bool makeWindow(const WindowRequest& request, int sampleCount, Uint32 flags, int scale) {
  requestFormat(sampleCount);
  window = SDL_CreateWindow(request.title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                            request.clientWidth * scale, request.clientHeight * scale, flags | SDL_WINDOW_HIDDEN);
  if (!window) return false;
  context = SDL_GL_CreateContext(window);
  if (context) {
    samples = sampleCount;
    return true;
  }
  SDL_DestroyWindow(window);
  window = nullptr;
  return false;
}

void dropWindow() {
  SDL_GL_MakeCurrent(window, nullptr);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  context = nullptr;
  window = nullptr;
}

void setIcon(const std::uint8_t* rgba) {
  if (!rgba) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), 32, 32, 32,
                                                         32 * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace

bool openGlWindow(const WindowRequest& request, bool visible, std::string& error) {
  if (window) return true;
  // A picture shown without the driver goes to the window's own X image
  // (shared memory where the server offers it), never to a texture of
  // SDL's renderer, which would bring the driver back.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  const bool realTime = visible || request.realTime;
  if (realTime) setenv("LP_NUM_THREADS", kSoftwareRasterThreads, 0);
  const Uint32 flags = SDL_WINDOW_OPENGL | (request.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // A larger window shows the same picture drawn larger.
  const int scale = std::max(1, request.scale);
  // 4 samples per pixel, then 2, then none: the accelerated format the driver
  // can give. A player's window starts plain, which is what it keeps on a
  // software rasteriser, and only a GPU's is made again with samples; the
  // window stays hidden meanwhile, so nothing flickers. The offscreen window
  // keeps the samples, since its pictures are the reference ones and nobody
  // waits for them.
  bool made = false;
  if (realTime && makeWindow(request, 0, flags, scale)) {
    made = softwareRenderer();
    if (!made) dropWindow();
  }
  for (int tries : {4, 2, 0}) {
    if (made) break;
    made = makeWindow(request, tries, flags, scale);
  }
  if (!made) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_GL_MakeCurrent(window, context);
  software = softwareRenderer();
  clientWidth = request.clientWidth;
  clientHeight = request.clientHeight;
  setIcon(request.iconRgba);
  // Swaps must not wait for the display: the main loop sets the pace. A
  // refusal (no swap control, as under Xvfb) is harmless.
  SDL_GL_SetSwapInterval(0);
  glEnable(GL_MULTISAMPLE);
  // The backdrop always covers the view; white only shows if it ever did not.
  glClearColor(1, 1, 1, 1);
  if (visible) SDL_ShowWindow(window);
  return true;
}

bool openPictureWindow(const WindowRequest& request, std::string& error) {
  if (window) return true;
  // The window's image must be the X server's (shared memory where offered),
  // not a texture of SDL's renderer, which would load the GL driver.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  const int scale = std::max(1, request.scale);
  window = SDL_CreateWindow(request.title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                            request.clientWidth * scale, request.clientHeight * scale,
                            request.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!window) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  samples = 0;
  software = false;
  clientWidth = request.clientWidth;
  clientHeight = request.clientHeight;
  setIcon(request.iconRgba);
  return true;
}

bool openOffscreenGlWindow(const WindowRequest& request, std::string& error) {
  // A real GL context through Mesa with no X server.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  return openGlWindow(request, false, error);
}

void* glFunction(const char* name) { return SDL_GL_GetProcAddress(name); }

int glWindowSamples() { return samples; }
bool glWindowSoftware() { return software; }

void swapGlWindow() {
  if (window) SDL_GL_SwapWindow(window);
}

namespace {

// The window's own image, when it is 32-bit XRGB; null else.
SDL_Surface* windowPicture() {
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface || surface->format->BytesPerPixel != 4 || surface->format->Rmask != 0x00FF0000u ||
      surface->format->Gmask != 0x0000FF00u || surface->format->Bmask != 0x000000FFu || surface->pitch % 4 != 0) {
    return nullptr;
  }
  return surface;
}

}  // namespace

bool glWindowTakesPictures() { return windowPicture() != nullptr; }

std::uint32_t* glWindowImageFor(int width, int height, int& rowPixels) {
  // Without an alpha channel the server ignores each pixel's top byte, so
  // the picture's own alpha need not be made opaque.
  SDL_Surface* surface = windowPicture();
  if (!surface || surface->w != width || surface->h != height || surface->format->Amask != 0) return nullptr;
  rowPixels = surface->pitch / 4;
  return static_cast<std::uint32_t*>(surface->pixels);
}

bool presentGlWindowPicture(const std::uint32_t* bgra, int width, int height) {
  SDL_Surface* surface = windowPicture();
  if (!surface) return false;
  if (bgra == surface->pixels && surface->w == width && surface->h == height) {
    // Written into the image already (glWindowImageFor).
    const SDL_Rect all{0, 0, width, height};
    return SDL_UpdateWindowSurfaceRects(window, &all, 1) == 0;
  }
  const bool whole = scaler.scale(
      bgra, width, height,
      PixelArea{static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4});
  // Once the bars are there only the picture's rectangle changes.
  const ViewRect view = fitView(surface->w, surface->h, width, height);
  const SDL_Rect changed = whole ? SDL_Rect{0, 0, surface->w, surface->h} : SDL_Rect{view.x, view.y, view.width, view.height};
  return SDL_UpdateWindowSurfaceRects(window, &changed, 1) == 0;
}

bool setGlWindowFullscreen(bool on) {
  if (!window || SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
  // Back from fullscreen the window would sit where the desktop's corner
  // was; it opened centred and returns so.
  if (!on) SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  return true;
}

bool setGlWindowScale(int scale) {
  if (!window) return false;
  SDL_SetWindowSize(window, clientWidth * scale, clientHeight * scale);
  if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  return true;
}

bool glWindowDrawableSize(int& width, int& height) {
  if (!window) return false;
  if (context) {
    SDL_GL_GetDrawableSize(window, &width, &height);
  } else {
    SDL_GetWindowSize(window, &width, &height);
  }
  return true;
}

void glWindowToClient(int& x, int& y) {
  if (!window) return;
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  const ViewRect view = fitView(width, height, clientWidth, clientHeight);
  x = areaToPicture(x, view.x, view.width, clientWidth);
  y = areaToPicture(y, view.y, view.height, clientHeight);
}

SideContext::SideContext() {
  if (!window || !context) return;
  // The attributes of the window's context still stand, so the same
  // format; the picture's size, so that draws into its buffer are drawn as
  // into the window's. Both are made here, off the window's thread: the
  // window's format is looked up again (eglChooseConfig), 3 to 10 ms, and
  // the context takes 4 ms more.
  auto* hidden = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, clientWidth, clientHeight,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!hidden) return;
  context_ = SDL_GL_CreateContext(hidden);  // current on this thread
  if (!context_) {
    SDL_DestroyWindow(hidden);
    return;
  }
  window_ = hidden;
}

SideContext::~SideContext() {
  if (!context_) return;
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), nullptr);
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
#ifdef __GLIBC__
  // What this thread's drawing and the driver's compiles for it took is
  // free now, but held in the thread's own heap (3 MB here): given back.
  malloc_trim(0);
#endif
}

void closeGlWindow() {
  if (context) SDL_GL_MakeCurrent(window, nullptr);
  if (context) SDL_GL_DeleteContext(context);
  if (window) SDL_DestroyWindow(window);
  if (window || context) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  context = nullptr;
  window = nullptr;
  samples = 0;
  software = false;
}

}  // namespace platform
