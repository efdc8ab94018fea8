// The one seam between the game and the machine it runs on.
//
// Four implementations exist and are chosen at link time: the desktop one
// (SDL2 for the window, input and clock; OpenAL Soft for audio), the Win32
// one, the browser's (emscripten) and the headless one (a clock the caller
// advances, events the caller queues), used by the tests, the simulator and
// CI. Nothing here knows about the game.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

// ---- Clock and sleep (main loop) -------------------------------------------

// Milliseconds since an arbitrary start; unsigned 32-bit, wraps at 2^32.
std::uint32_t nowMs();
// Sleeps at least `ms` milliseconds (the main loop only ever asks for 1).
void sleepMs(std::uint32_t ms);
// Raise and restore the scheduler's timer resolution around the main loop.
// Empty where the platform has no such setting.
void timerPeriodBegin();
void timerPeriodEnd();

// ---- The system's end of the program ----------------------------------------

// Has the platform call `ending(argument)` (null: none; the browser cannot
// take one back, so it is given once for the page's life) when the system
// ends the program where the main loop cannot finish first: Windows' end of
// the session (WM_ENDSESSION) and the browser's pagehide (the tab closed or
// left). Called on the main thread, between frames. Never on the desktop
// (its close and signals end the loop) or headless.
void onSystemEnding(void (*ending)(void*), void* argument);

// ---- Events (main loop's pump, handed to the input policy) -------------------
//
// The platform hands over what happened, raw: which key went down or up,
// where the pointer went, what a pad holds. What any of it means to the game
// (the game's keys, the player's commands, the menus' keys, the latches)
// is the input policy's, one for every platform (app/input_policy.h).

// WindowChanged: the window was shown, moved or resized, or entered or left
// fullscreen, so the picture moved under the pointer (no move of the
// player's).
// FocusLost: the window stopped receiving the keyboard (keys let go meanwhile
// are never reported).
// KeyDown, KeyUp: a keyboard key went down (a held key's repeats are not
// reported) or up.
// FullscreenLeft: the system took the picture out of fullscreen by itself
// (a browser's own Esc), so the game no longer is.
// PadChanged: a gamepad's controls changed, or it was plugged in (what it
// holds then) or out (all let go).
enum class EventType {
  WindowClosed, PointerMoved, ButtonDown, ButtonUp, WindowChanged, FullscreenLeft, FocusLost, KeyDown, KeyUp, PadChanged
};

// The gamepad buttons the game reads, by position (the south button is A on
// most pads): bit i of PadState::buttons is PadButton i.
enum class PadButton { South, East, Start, Back, RightShoulder, DpadLeft, DpadUp, DpadRight, DpadDown };

// What one pad holds.
struct PadState {
  std::uint32_t buttons = 0;  // bit i: PadButton i held
  // The left stick, -32768 (left, up) to 32767 (right, down); 0 at rest.
  int stickX = 0;
  int stickY = 0;
};
inline bool operator==(const PadState& a, const PadState& b) {
  return a.buttons == b.buttons && a.stickX == b.stickX && a.stickY == b.stickY;
}
inline bool operator!=(const PadState& a, const PadState& b) { return !(a == b); }

struct Event {
  Event() = default;
  // An event of `type`, with the pointer at client pixel (x, y).
  Event(EventType eventType, int pointerX = 0, int pointerY = 0) : type(eventType), x(pointerX), y(pointerY) {}

  EventType type = EventType::WindowClosed;
  // PointerMoved, ButtonDown, ButtonUp: the pointer in client pixels of the
  // 640 x 480 picture whatever size the window shows it at (positions over
  // a larger window are mapped back). Negative left of or above the
  // picture, 640 or 480 and more right of or below it (the black bars).
  int x = 0;
  int y = 0;
  // KeyDown, KeyUp: the system's code of the physical key, the same for its
  // down and its up; what the policy pairs them by.
  std::int32_t keyCode = 0;
  // KeyDown: the key's name in the game's one vocabulary, whatever the
  // system ("Space", "Return", "Left Ctrl", "X", "ù": see platform/key_names.h),
  // the label of the key on the player's layout; empty for a key without one.
  std::string keyName;
  // KeyDown: an Alt key or the system's key (Windows, Command) was held.
  bool alt = false;
  bool meta = false;
  // PadChanged: which pad (the platform's number, stable while it stays
  // plugged in) and what it holds now.
  int pad = 0;
  PadState padState;
};

// Removes at most one pending event. Returns false when none was waiting.
bool pollEvent(Event& event);

// ---- Window and graphics context -----------------------------------------------

struct WindowRequest {
  const char* title;
  int clientWidth;
  int clientHeight;
  const std::uint8_t* iconRgba;  // 32 x 32 pixels, R G B A, top row first; may be null
  // Drawn for a player as it runs (the desktop window always is): on a
  // software rasteriser the context then has no multisampling and the
  // rasteriser few threads. Offscreen pictures default to the full format.
  bool realTime = false;
  // The window is `scale` times the client area and shows the same picture
  // drawn at that size; fullscreen covers the desktop at its resolution. The
  // client area stays clientWidth x clientHeight for the pointer and picture.
  int scale = 1;
  bool fullscreen = false;
};

// Opens the fixed, non-resizable window with a double-buffered GL context
// (24-bit colour, 8-bit alpha, no depth, no stencil, accelerated; 4 samples,
// then 2, then none, except a real-time window on a software rasteriser,
// which gets none), makes the context current and turns the swap interval
// off. Returns false with a reason in `error` when no window could be opened.
bool openWindow(const WindowRequest& request, std::string& error);
// Samples per pixel of the context that was made (0 when not multisampled).
int windowSamples();
// True when the context that was made draws on the CPU (Mesa's llvmpipe and
// the like); false for a GPU and without a window.
bool softwareRasteriser();
// How the frames are drawn: GL's fixed function, OpenGL ES 2 / WebGL 1
// shaders, or the CPU's own rasteriser into a picture that presentPicture
// puts on a window without any GL.
enum class DrawWay { Gl, Es2, Cpu };
// The way of this process. MORVANDEL_DRAW=gl, es2 or cpu chooses it
// everywhere (Windows draws es2's frames with GL; the browser page takes
// ?draw=cpu). Else the desktop draws on the CPU where its only GL would be a
// software rasteriser, told without loading the GL driver where it can be
// (no GPU device at all; the driver's answer remembered from an earlier
// launch on the same display and devices), and with GL on a GPU; Windows
// on the CPU where its only GL is "GDI Generic", told the same way (no
// adapter with a vendor's driver; the answer remembered for the same
// adapters); the browser with WebGL where it has it, else on the CPU into
// a 2D canvas; the headless platform (the tests' and the simulator's
// pictures) with GL. Known from openWindow on; before it, the way asked for.
DrawWay drawWay();
// True when the frame is to be drawn with OpenGL ES 2 / WebGL 1 shaders
// alone: in the browser whenever it has WebGL, whose contexts have nothing
// else (and in the simulator under node); on the
// desktop and headless only when the environment says MORVANDEL_DRAW=es2,
// so that the two ways of drawing can be compared on one machine.
bool shaderOnlyContext();
// Presents the frame drawn since the last swap. Does nothing without a window.
void swapBuffers();
// Presents a picture of width x height pixels (BGRA bytes, rows top first)
// without the GL driver: scaled by the CPU into the window's centred
// rectangle of its shape, black bars beside it. For a window larger than the
// picture on a software rasteriser, whose own scaled draw and hand-over of a
// large frame cost several times this. Windows puts it on a window without
// GL through GDI, the browser on its 2D canvas (whose style scales it).
// False where the platform has no such way (headless, a GL window on
// Windows or WebGL's canvas) or the window's image has another layout;
// nothing was shown then, and the caller presents through GL.
bool presentPicture(const std::uint32_t* bgra, int width, int height);
// True when presentPicture would show a picture on the window as it is now.
bool picturesPresentable();
// The window's own image, where it is exactly width x height pixels with no
// alpha of its own (the picture's pixels can go into it as they are): its
// first pixel, with `rowPixels` from one row to the next. A picture written
// there (rows top first) is shown by presentPicture(that pointer, width,
// height) with no copy. Null where there is no such image; it holds until
// the next present.
std::uint32_t* windowImageFor(int width, int height, int& rowPixels);
// Releases the context and the window. Safe to call when none is open.
void closeWindow();
// Switches between the window and fullscreen on the desktop's resolution.
// False when nothing changed (no window, the system refused, or the
// headless platform, whose pictures keep their size).
bool setFullscreen(bool on);
// Makes the window `scale` times the client area, centred, or the largest
// scale below it that fits the screen (as openWindow fits its request); in
// fullscreen the window takes that size when it leaves. False without a
// window.
bool setWindowScale(int scale);
// The scale the window has now, after any fit to the screen; 0 without a
// window.
int windowScale();
// The size in pixels of what the window draws into: the client area times
// the scale, or the desktop when fullscreen. False without a window.
bool drawableSize(int& width, int& height);

// A GL context of the window's format on a hidden window of its own, made,
// drawn with and closed on one other thread while the window's thread draws
// with its own: a software rasteriser compiles the shaders of each new draw
// state where it is first drawn, and two threads compile two at once (the
// driver's shader cache hands each context what the other compiled).
// Meanwhile the window's thread only draws and asks: no events, no swaps,
// no window changes, no other window opened or closed.
class SideContext {
 public:
  // The hidden window and its context, current on this thread. None
  // (made() false) where the platform has no such context, no window is
  // open or the driver gives none.
  SideContext();
  // On the same thread: the context and the window are gone.
  ~SideContext();
  SideContext(const SideContext&) = delete;
  SideContext& operator=(const SideContext&) = delete;

  bool made() const { return window_ && context_; }

 private:
  void* window_ = nullptr;   // the hidden window, the platform's own type
  void* context_ = nullptr;  // its GL context
};

// ---- Messages and files -----------------------------------------------------------

// A modal message box with one OK button (UTF-8 text and caption).
void messageBox(const char* text, const char* caption);

// The folder of the running executable, without a trailing separator.
std::string programFolder();

// Called after the game has written its save files ("score.dat",
// "replay.dat", "settings.ini") into `folder`. The browser then copies the
// folder to its lasting storage (IndexedDB, in the background; a failure is
// said on the page); on other systems the files are already lasting.
void savesChanged(const std::string& folder);

// Opens an outside data file for reading in binary mode. A named pipe, a
// device, a folder or anything else that is not a regular file counts as
// missing (null, errno 0), and the open itself never waits for a writer.
// A failure leaves its reason in errno (ENOENT, EACCES, EIO, ...).
std::FILE* openRegularFile(const std::string& path);

}  // namespace platform
