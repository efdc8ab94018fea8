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

enum class EventType { WindowClosed, PointerMoved, ButtonDown, ButtonUp, Command };

// The player's requests outside the game's rules (EventType::Command). They
// come from keys beyond the nine the game reads, so they never reach a key
// mask, a trace or a replay.
enum class Command : std::uint8_t {
  None,
  Pause,       // P: pause or resume
  Mute,        // M: silence or sound again
  Fullscreen,  // F11 or Alt+Enter: between the window and fullscreen
  FocusLost,   // the window stopped receiving the keyboard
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
// Presents the frame drawn since the last swap. Does nothing without a window.
void swapBuffers();
// Releases the context and the window. Safe to call when none is open.
void closeWindow();
// Switches between the window and fullscreen on the desktop's resolution.
// False when nothing changed (no window, the system refused, or the
// headless platform, whose pictures keep their size).
bool setFullscreen(bool on);
// The size in pixels of what the window draws into: the client area times
// the scale, or the desktop when fullscreen. False without a window.
bool drawableSize(int& width, int& height);

// ---- Messages and files -----------------------------------------------------------

// A modal message box with one OK button (UTF-8 text and caption).
void messageBox(const char* text, const char* caption);

// The folder of the running executable, without a trailing separator.
std::string programFolder();

// Opens an outside data file for reading in binary mode. A named pipe, a
// device, a folder or anything else that is not a regular file counts as
// missing (null), and the open itself never waits for a writer.
std::FILE* openRegularFile(const std::string& path);

}  // namespace platform
