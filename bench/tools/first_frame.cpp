// Time from a program's start to its first frame on screen: starts the
// command, then watches the X display (DISPLAY) until a window titled TITLE
// (or TITLE followed by " - " and a hint, as the game's title is) is
// mapped and the pixel at its centre is no longer black (the colour an X
// server shows where nothing has been drawn yet). Prints the seconds.
//
//   first-frame TITLE COMMAND [ARG...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "titled_window.h"

namespace {

bool drawn(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  XImage* image = XGetImage(display, window, attributes.width / 2, attributes.height / 2, 1, 1, AllPlanes, ZPixmap);
  if (!image) return false;
  const bool lit = XGetPixel(image, 0, 0) != 0;
  XDestroyImage(image);
  return lit;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: first-frame TITLE COMMAND [ARG...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "first-frame: no display\n");
    return 2;
  }
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // a window may vanish between calls
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int status = 1;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
    const Window window = bench::findTitledWindow(display, XDefaultRootWindow(display), argv[1]);
    if (window && drawn(display, window)) {
      const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
      std::printf("%.3f\n", seconds.count());
      status = 0;
      break;
    }
    if (waitpid(child, nullptr, WNOHANG) == child) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  XCloseDisplay(display);
  return status;
}
