// The menu Esc opens over a live run: CONTINUE or END RUN. It stands
// outside the game's rules: the caller runs no tick while it is up, and
// only END RUN hands the game an Esc, so a run continued plays on as if the
// menu had never opened.
#pragma once

#include "game/game.h"
#include "game/tick.h"
#include "shared/pause_menu_rows.h"

class PauseMenu {
 public:
  enum class Choice { None, Continue, EndRun };

  // Opens with CONTINUE marked; the slots of `held` (the Esc that opened it)
  // count as pressed already, and the pointer's place of `now`, if any, as
  // seen.
  void open(const TickCommand& now);
  // One frame of the player's slots and pointer while it is up: Up or Left
  // and Down or Right move the mark (round), the pointer marks the row
  // under it (none off the rows), an action slot (the keys, the pad's
  // button, the pointer's button) chooses the marked row, and Esc chooses
  // CONTINUE. Only a slot pressed since the last frame acts.
  Choice step(const TickCommand& command);
  // The marked row, 0 none (the pointer went off the rows).
  PauseMenuRow cursor() const { return cursor_; }

 private:
  PauseMenuRow cursor_ = PauseMenuRow::Continue;
  KeyMask held_ = 0;  // the slots down in the last frame
  // The pointer's last place seen, client pixels: a place is handed over
  // again each frame until a tick takes it, and marks only when it changes.
  bool pointerSeen_ = false;
  int pointerX_ = 0;
  int pointerY_ = 0;
};
