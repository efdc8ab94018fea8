// Frames a second that reach the X server from a window: waits for a
// window titled TITLE (or TITLE, " - " and a hint), then counts its damage
// reports, one for each frame put on it, whatever put it there (a GL
// driver's swap or a program's own image), and appends each second's
// count to FILE as a line, until the window goes or 10 minutes pass. With
// PID, only a window of that process counts (another may still be closing).
//
//   frame-counter TITLE FILE [PID]
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "titled_window.h"

namespace {

bool gone = false;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: frame-counter TITLE FILE [PID]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  int damageEvent = 0, damageError = 0;
  if (!display || !XDamageQueryExtension(display, &damageEvent, &damageError)) {
    std::fprintf(stderr, "frame-counter: no display with the DAMAGE extension\n");
    return 2;
  }
  XSetErrorHandler([](Display*, XErrorEvent*) {
    gone = true;  // the window went between two calls
    return 0;
  });
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  Window window = 0;
  while (!window && Clock::now() - start < std::chrono::seconds(60)) {
    window = bench::findTitledWindow(display, XDefaultRootWindow(display), argv[1], 2,
                                     argc == 4 ? std::strtoul(argv[3], nullptr, 10) : 0);
    if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!window) {
    std::fprintf(stderr, "frame-counter: no window titled %s\n", argv[1]);
    return 1;
  }
  XSelectInput(display, window, StructureNotifyMask);
  const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
  XSync(display, False);
  int frames = 0;
  Clock::time_point second = Clock::now() + std::chrono::seconds(1);
  while (!gone && Clock::now() - start < std::chrono::minutes(10)) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == damageEvent + XDamageNotify) {
        // Emptied again, so that the next frame reports anew.
        XDamageSubtract(display, damage, None, None);
        ++frames;
      } else if (event.type == DestroyNotify || event.type == UnmapNotify) {
        gone = true;
      }
    }
    const Clock::time_point now = Clock::now();
    if (now >= second) {
      if (std::FILE* out = std::fopen(argv[2], "a")) {
        std::fprintf(out, "%d\n", frames);
        std::fclose(out);
      }
      frames = 0;
      second += std::chrono::seconds(1);
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(second - Clock::now()).count();
    poll(&connection, 1, static_cast<int>(wait > 0 ? wait : 0));
  }
  XCloseDisplay(display);
  return 0;
}
