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
  // resting pointer changes the one and not the other.
  int x = 0, y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  if (x == b.x && y == b.y) return true;
  b.resting = false;
  return false;
}

}  // namespace platform::desktop
