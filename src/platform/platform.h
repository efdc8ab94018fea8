// The one seam between the game and the machine it runs on.
//
// Two implementations exist and are chosen at link time: the desktop one
// (SDL2 for the window, input and clock; OpenAL Soft for audio) and the
// headless one (a clock the caller advances, keys the caller sets), used by
// the tests, the simulator and CI. Nothing here knows about the game.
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

// ---- Events (main loop's pump, handed to the window procedure) --------------

// WindowChanged: the window was shown, moved or resized, or entered or left
// fullscreen, so the picture moved under the pointer (no move of the
// player's).
// KeyPressed: a keyboard key went down (not a repeat, not one of the
// commands' keys), for the options' menu and for choosing a key.
enum class EventType { WindowClosed, PointerMoved, ButtonDown, ButtonUp, Command, WindowChanged, KeyPressed };

// The player's requests outside the game's rules (EventType::Command). They
// come from keys beyond the nine the game reads, so they never reach a key
// mask, a trace or a replay.
enum class Command : std::uint8_t {
  None,
  Pause,       // P: pause or resume
  Mute,        // M: silence or sound again
  Fullscreen,  // F11 or Alt+Enter: between the window and fullscreen
  FocusLost,   // the window stopped receiving the keyboard
  Help,        // F1: the "how to play" screen, or back from it
  Options,     // F2: the options, or back from them
};

struct Event {
  EventType type;
  // Client-area pixel position for PointerMoved, as the unsigned 16-bit
  // halves of a message position word. Client pixels are the game's 640 x 480
  // whatever size the window shows them at: positions over a larger window
  // are mapped back, and positions over the black bars beside the picture
  // fall outside the client area (wrapping as the halves of a word do).
  std::uint16_t x;
  std::uint16_t y;
  Command command = Command::None;  // for EventType::Command
  std::int32_t keyCode = 0;         // for EventType::KeyPressed: the system's code of the key
};

// Removes at most one pending event. Returns false when none was waiting.
bool pollEvent(Event& event);

// ---- Keyboard state -----------------------------------------------------------

// The nine keyboard inputs the game reads (the mouse button is an event).
enum class Key { Space, Z, Escape, Left, Up, Right, Down, Control, Enter };

// True while the key is held down, as of the last pumped event. Either Ctrl
// and either Enter count; Enter with Alt held is the fullscreen switch, not
// a game key.
bool keyDown(Key key);
// Chooses the keyboard key of `name` (as keyCodeName gives it) for `key`;
// an empty name gives back the game's own. False, and nothing changes, for
// a name the system does not know.
bool bindKey(Key key, const std::string& name);
// The system's name of a KeyPressed event's key ("X", "Left Shift"); empty
// when it has none.
std::string keyCodeName(std::int32_t keyCode);
// What a KeyPressed event's key does in a menu: the arrows, Enter or Space
// (choose) and Esc (back), whatever keys the game's slots are bound to.
enum class MenuKey { None, Up, Down, Left, Right, Choose, Back };
MenuKey menuKeyOf(std::int32_t keyCode);

// Once a frame, for the game's keys: true while the key is held, or when it
// was pressed since the previous call for it (a press and a release between
// two frames still count for one). Each call starts the key's latch anew.
bool takeKeyDown(Key key);

// ---- Gamepads ---------------------------------------------------------------------

// The gamepad controls the game reads, by position (the south button is A on
// most pads). The stick directions count once the left stick is pushed past
// a third of its travel.
enum class PadControl {
  South, East, Start, Back, RightShoulder,
  DpadLeft, DpadUp, DpadRight, DpadDown,
  StickLeft, StickUp, StickRight, StickDown,
};
constexpr int kPadControlCount = 13;

// Bit i set while PadControl i is held on any attached gamepad, as of the
// last pumped event. Pads are opened and closed as they come and go (the
// pump sees them once a window is open); 0 when none is attached.
std::uint32_t padControls();
// padControls() with the controls pressed since the previous call added (a
// press and a release between two frames count once); the call clears them.
std::uint32_t takePadControls();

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
// True when the frame is to be drawn with OpenGL ES 2 / WebGL 1 shaders
// alone: always in the browser, whose contexts have nothing else; on the
// desktop and headless only when the environment says MORVANDEL_DRAW=es2,
// so that the two ways of drawing can be compared on one machine.
bool shaderOnlyContext();
// Presents the frame drawn since the last swap. Does nothing without a window.
void swapBuffers();
// Presents a picture of width x height pixels (BGRA bytes, rows top first)
// without the GL driver: scaled by the CPU into the window's centred
// rectangle of its shape, black bars beside it. For a window larger than the
// picture on a software rasteriser, whose own scaled draw and hand-over of a
// large frame cost several times this. False where the platform has no such
// way (headless, Windows, the browser) or the window's image has another
// layout; nothing was shown then, and the caller presents through GL.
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
// Makes the window `scale` times the client area, centred; in fullscreen
// the window takes that size when it leaves. False without a window.
bool setWindowScale(int scale);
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
