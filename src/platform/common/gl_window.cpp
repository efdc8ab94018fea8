#include "platform/common/gl_window.h"

#include <SDL.h>
#include <SDL_opengl.h>

namespace platform {
namespace {

SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;
int samples = 0;

void requestFormat(int sampleCount) {
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, sampleCount > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, sampleCount);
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
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  const Uint32 flags = SDL_WINDOW_OPENGL | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  // 4 samples per pixel, then 2, then none: the accelerated format the driver
  // can give.
  for (int tries : {4, 2, 0}) {
    requestFormat(tries);
    window = SDL_CreateWindow(request.title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              request.clientWidth, request.clientHeight, flags);
    if (!window) continue;
    context = SDL_GL_CreateContext(window);
    if (context) {
      samples = tries;
      break;
    }
    SDL_DestroyWindow(window);
    window = nullptr;
  }
  if (!window || !context) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_GL_MakeCurrent(window, context);
  setIcon(request.iconRgba);
  // Swaps must not wait for the display: the main loop sets the pace. A
  // refusal (no swap control, as under Xvfb) is harmless.
  SDL_GL_SetSwapInterval(0);
  glEnable(GL_MULTISAMPLE);
  // The backdrop always covers the view; white only shows if it ever did not.
  glClearColor(1, 1, 1, 1);
  return true;
}

int glWindowSamples() { return samples; }

void swapGlWindow() {
  if (window) SDL_GL_SwapWindow(window);
}

void closeGlWindow() {
  if (context) SDL_GL_MakeCurrent(window, nullptr);
  if (context) SDL_GL_DeleteContext(context);
  if (window) SDL_DestroyWindow(window);
  if (window || context) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  context = nullptr;
  window = nullptr;
  samples = 0;
}

}  // namespace platform
