// The real program in a private X server (tests/tools/with-xvfb.sh), driven
// by tests/tools/drive-game.sh through a named pipe. A test never waits on
// the clock: it waits on what the game itself shows (its files, its
// recorded sound, its exit), each wait with a ceiling sized for a game
// that draws 10 frames a second or fewer.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace test {

// Where the pointer is while the game runs: moved over "GAME START" once
// the window is up; never moved (the X server leaves it in the middle of the
// screen, which is the middle of the window); parked before the window opens
// (off the window, or at a screen pixel the test names) and never moved.
enum class PointerStart { OverGameStart, Resting, Away };

// The screen pixel where PointerStart::Away parks the pointer.
struct ScreenSpot {
  int x = 5;
  int y = 5;
};

class GameUnderX {
 public:
  // Copies the game into `dir` (the data, if any, is the caller's) and
  // starts it with `environment` ("NAME=value" words for `env`). The game's
  // output goes to dir/game.log, the driver's to dir/driver.log.
  GameUnderX(const TempDir& dir, const std::string& environment,
             PointerStart pointer = PointerStart::OverGameStart, ScreenSpot parked = {});
  // Closes the game if the test left early.
  ~GameUnderX();
  GameUnderX(const GameUnderX&) = delete;
  GameUnderX& operator=(const GameUnderX&) = delete;

  // Presses the left mouse button (the pointer rests over "GAME START") or
  // an xdotool key name for `seconds`, then leaves it up for `gap` seconds so
  // that a next press is not merged into it. A tap at the title must be seen
  // by at least one frame yet last under 11 ticks: 0.15 s is both from 7 to
  // 60 frames a second. A hold of 0 sends the press and the release
  // together, as a tap no frame sees held.
  void click(double seconds, double gap = 0);
  void key(const std::string& name, double seconds, double gap = 0);

  // The pointer to window pixel (x, y).
  void move(int x, int y);
  // The game window's size as "WxH" (empty when the driver did not answer
  // within `ceilingSeconds`).
  std::string windowSize(double ceilingSeconds = 60);
  // The window's top-left corner on the screen as "X,Y", and its title
  // (empty when the driver did not answer within a minute).
  std::string windowPosition();
  std::string windowName();
  // The colour of screen pixel (x, y) as "#RRGGBB" (empty when the driver
  // did not answer within a minute).
  std::string screenPixel(int x, int y);
  // How many pixels of the window's rectangle (x, y, width, height) are
  // pure white; -1 when the driver did not answer within a minute.
  int whitePixels(int x, int y, int width, int height);
  // The window's pixels as the X server holds them, 3 bytes (R, G, B) a
  // pixel, rows top first (empty when the driver did not answer within a
  // minute). One frame whole: the server takes each frame in one request.
  std::vector<unsigned char> windowPicture();
  // The window minimised and brought back: it loses the keyboard focus
  // (under a window manager, MORVANDEL_XVFB_WM).
  void focusAway();
  // Runs `command` (a bash command line) on the game's X display and
  // returns its output (empty when the driver did not answer within
  // `ceilingSeconds`).
  std::string run(const std::string& command, double ceilingSeconds = 120);
  // Waits for the game to end by itself, `ceilingSeconds` at most; true
  // when it did.
  bool waitForExit(double ceilingSeconds);

  // Polls `condition` until it holds (true), the driver has ended or
  // `ceilingSeconds` have passed (false).
  bool waitUntil(const std::function<bool()>& condition, double ceilingSeconds);

  // Asks the window to close, waits for the game's exit and returns the
  // driver's output: "exit=N" once the game ended by itself within the
  // ceiling, the game's log after it.
  std::string finish();

 private:
  void send(const std::string& line);

  std::string dir_;
  int commands_ = -1;  // the write end of the command pipe
  pid_t driver_ = -1;
};

// A 16-bit PCM recording of OpenAL's wave backend, read while it is still
// being written (the data runs to the end of the file until the header is
// filled in at close).
struct Recording {
  int channels = 0;
  std::uint32_t rate = 0;     // frames a second
  std::vector<double> mono;  // the channels averaged, in sample units
  double seconds() const { return rate ? static_cast<double>(mono.size()) / rate : 0; }
};
Recording readRecording(const std::string& path);

}  // namespace test
