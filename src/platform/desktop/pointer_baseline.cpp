#include "platform/desktop/pointer_baseline.h"

namespace platform::desktop {

namespace {

struct Baseline {
  bool resting = false;  // no move seen since the window opened
  int x = 0;             // screen pixels
  int y = 0;
};

Baseline& baseline() {
  static Baseline b;
  return b;
}

}  // namespace

void notePointerAtOpen() {
  Baseline& b = baseline();
  SDL_GetGlobalMouseState(&b.x, &b.y);
  b.resting = true;
}

bool pointerStillAtOpen(const SDL_Event& event) {
  Baseline& b = baseline();
  if (event.type != SDL_MOUSEMOTION || !b.resting) return false;
  // The screen position, not the window's: a window placed or moved under a
  // resting pointer changes the one and not the other. It is taken from the
  // report itself: SDL's own global position is a cache that X may leave
  // stale, which would hold every later move for the resting one.
  int x = event.motion.x, y = event.motion.y;
  if (SDL_Window* window = SDL_GetWindowFromID(event.motion.windowID)) {
    int left = 0, top = 0;
    SDL_GetWindowPosition(window, &left, &top);
    x += left;
    y += top;
  }
  if (x == b.x && y == b.y) return true;
  b.resting = false;
  return false;
}

}  // namespace platform::desktop
