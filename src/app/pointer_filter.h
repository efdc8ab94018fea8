// Which pointer reports are moves of the player's.
//
// When the window is shown, moved or resized, or enters or leaves
// fullscreen, the picture moves under a pointer that may not have moved at
// all, and the system reports the pointer at its new place in the picture
// (or, just after the change, at its old one). Taken as a move, that would
// mark or clear a menu row the player never pointed at: a window manager
// that shrinks a large window under the pointer could leave "END GAME"
// marked for the first Space. So after each such change the next report is
// where the pointer rests, and reports stay ignored until one comes from
// another place.
#pragma once

#include "platform/platform.h"

class PointerFilter {
 public:
  // True when `event` should reach the game: every event but the pointer
  // reports of a resting pointer. A WindowChanged event starts a new rest.
  bool passes(const platform::Event& event);

 private:
  bool armed_ = false;    // a window change came; the next report is the rest
  bool resting_ = false;  // reports at (restX_, restY_) are still no move
  int restX_ = 0;  // client pixels, as the report carries them
  int restY_ = 0;
};
