// The browser platform: emscripten's clock, the page's canvas with a WebGL 1
// context (or, without WebGL, its 2D context for the CPU's pictures),
// fullscreen, messages on the page and the preloaded data folder.
// (Input is web_input.cpp, gamepads web_gamepads.cpp, saves web_saves.cpp,
// the 2D canvas web_canvas2d.cpp; the audio streams are the desktop's
// OpenAL ones on emscripten's OpenAL.)
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/common/draw_way.h"
#include "platform/gl_functions.h"
#include "platform/platform.h"
#include "platform/web.h"
#include "platform/web/web_state.h"

namespace platform {

WebState& webState() {
  static WebState s;
  return s;
}

std::uint32_t nowMs() { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(emscripten_get_now())); }
// The browser's loop waits by returning to the browser; nothing sleeps.
void sleepMs(std::uint32_t) {}
void timerPeriodBegin() {}
void timerPeriodEnd() {}

void onSystemEnding(void (*ending)(void*), void* argument) {
  // The page's pagehide, for the page's life: each call adds its own.
  EM_ASM({
    var call = $0;
    var argument = $1;
    if (call) window.addEventListener("pagehide", function () { getWasmTableEntry(call)(argument); });
  }, ending, argument);
}

namespace {

// Whether the current context draws on the CPU (SwiftShader, llvmpipe), by
// the renderer's name where the browser tells it.
EM_JS(char*, pageLeagueOrigin, (), {
  const served = location.pathname.startsWith("/play/") && location.protocol.startsWith("http");
  return stringToNewUTF8(served ? location.origin : "");
});

EM_JS(int, contextIsSoftware, (), {
  var gl = GL.currentContext && GL.currentContext.GLctx;
  if (!gl) return 0;
  var info = gl.getExtension("WEBGL_debug_renderer_info");
  var name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
  return /swiftshader|llvmpipe|softpipe|software/i.test(name) ? 1 : 0;
});

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE createContext(bool multisampled) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  // No alpha: the page behind must never show through the picture.
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_FALSE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = multisampled ? EM_TRUE : EM_FALSE;
  attributes.majorVersion = 1;
  attributes.minorVersion = 0;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
  if (context <= 0) return 0;
  if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
    emscripten_webgl_destroy_context(context);
    return 0;
  }
  return context;
}

// The browser leaves fullscreen by itself on its own Esc: the game is told,
// so that the next F11 enters it again.
EM_BOOL onFullscreenChange(int, const EmscriptenFullscreenChangeEvent* e, void*) {
  if (!e->isFullscreen) webState().events.add(Event{EventType::FullscreenLeft});
  return EM_FALSE;
}

}  // namespace

// Multisampled, as on the desktop, except on a software rasteriser, where
// the samples would cost the frame rate (a fifth of it in SwiftShader).
// Without WebGL (or with MORVANDEL_DRAW=cpu, which the page's ?draw=cpu
// sets) the CPU draws and the 2D context shows its pictures: a canvas
// takes one kind of context for good, so WebGL is not tried first then.
bool openWindow(const WindowRequest& request, std::string& error) {
  WebState& s = webState();
  s.clientWidth = request.clientWidth;
  s.clientHeight = request.clientHeight;
  emscripten_set_canvas_element_size("#canvas", request.clientWidth, request.clientHeight);
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  if (askedDrawWay() != DrawWay::Cpu) {
    context = createContext(true);
    s.software = context > 0 && contextIsSoftware() != 0;
    s.multisampled = context > 0 && !s.software;
    if (s.software) {
      emscripten_webgl_destroy_context(context);
      context = createContext(false);
    }
  }
  if (context > 0) {
    s.context = context;
    decideDrawWay(DrawWay::Es2);
  } else if (openCanvas2d(request.clientWidth, request.clientHeight)) {
    s.canvas2d = true;
    decideDrawWay(DrawWay::Cpu);
  } else {
    error = "this browser can draw neither with WebGL nor on a 2D canvas";
    return false;
  }
  listenForInput();
  emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, onFullscreenChange);
  return true;
}

int windowSamples() { return webState().context && webState().multisampled ? 4 : 0; }
// What the renderer does for a software rasteriser (flushes between the
// backdrop's crosses) is for llvmpipe's tiles; through the browser it only
// adds calls.
bool softwareRasteriser() { return false; }
// WebGL's contexts have nothing else; without one the CPU draws.
bool shaderOnlyContext() { return webState().context != 0; }
// The canvas is drawn at its own size: nothing looks GL functions up.
void* glFunction(const char*) { return nullptr; }
// The browser shows the picture when the frame function returns.
void swapBuffers() {}

// No second context here.
SideContext::SideContext() = default;
SideContext::~SideContext() = default;

void closeWindow() {
  WebState& s = webState();
  if (s.context) emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(s.context));
  s.context = 0;
  s.canvas2d = false;
}

// The page shows the picture as large as the browser's window allows, up
// to `scale` times its size.
bool setWindowScale(int scale) {
  if (!webState().open()) return false;
  EM_ASM({ if (Module.setScale) Module.setScale($0); }, scale);
  webState().scale = scale;
  return true;
}
// The largest scale the player allows: the page fits the picture below it.
int windowScale() { return webState().open() ? webState().scale : 0; }

bool setFullscreen(bool on) {
  if (!webState().open()) return false;
  if (!on) return emscripten_exit_fullscreen() == EMSCRIPTEN_RESULT_SUCCESS;
  EmscriptenFullscreenStrategy strategy{};
  strategy.scaleMode = EMSCRIPTEN_FULLSCREEN_SCALE_ASPECT;
  strategy.canvasResolutionScaleMode = EMSCRIPTEN_FULLSCREEN_CANVAS_SCALE_NONE;
  strategy.filteringMode = EMSCRIPTEN_FULLSCREEN_FILTERING_NEAREST;
  // Browsers allow fullscreen only in answer to a key or a click: the
  // request waits for the handler of the key that asked for it.
  const EMSCRIPTEN_RESULT result = emscripten_request_fullscreen_strategy("#canvas", EM_TRUE, &strategy);
  return result == EMSCRIPTEN_RESULT_SUCCESS || result == EMSCRIPTEN_RESULT_DEFERRED;
}

// The canvas keeps the picture's own size; the page scales it whole.
bool drawableSize(int& width, int& height) {
  if (!webState().open()) return false;
  width = webState().clientWidth;
  height = webState().clientHeight;
  return true;
}

void messageBox(const char* text, const char* caption) {
  EM_ASM({ if (Module.showMessage) Module.showMessage(UTF8ToString($0) + ": " + UTF8ToString($1)); }, caption,
         text);
}

// The page preloads the data files here.
std::string programFolder() { return "/game"; }

}  // namespace platform

namespace platform::web {

void showGameState(const GameState& s) {
  EM_ASM({ if (Module.gameState) Module.gameState({mode: $0, score: $1, shownScore: $2, replaying: $3,
                                                    menuCursor: $4, modeTicks: $5, playTicks: $6,
                                                    muted: $7, fullscreen: $8, scale: $9}); },
         s.mode, s.score, s.shownScore, s.replaying ? 1 : 0, s.menuCursor, s.modeTicks, s.playTicks,
         s.muted ? 1 : 0, s.fullscreen ? 1 : 0, s.scale);
}

// At the display's own rate (requestAnimationFrame): the frame function
// decides how many ticks of 1/60 s are due.
void runFrames(void (*frame)(void*), void* argument) { emscripten_set_main_loop_arg(frame, argument, 0, 0); }

std::string servingLeague() {
  char* origin = pageLeagueOrigin();
  const std::string address = origin ? origin : "";
  std::free(origin);
  return address;
}

}  // namespace platform::web
