/*
 * Turns the slots and pointer of each frame into a choice, comparing them with what `open` or the
 * last `step` stored, so that something held or resting does not act again.
 */
#include "app/pause_menu.h"

namespace {

constexpr KeyMask kActionSlots = keyBit(KeySpace) | keyBit(KeyZ) | keyBit(KeyMouse) | keyBit(KeyEnter);
constexpr KeyMask kUpSlots = keyBit(KeyUp) | keyBit(KeyLeft);
constexpr KeyMask kDownSlots = keyBit(KeyDown) | keyBit(KeyRight);

}  // namespace

void PauseMenu::open(const TickCommand& now) {
  cursor_ = PauseMenuRow::Continue;
  held_ = now.keys;
  pointerSeen_ = now.pointerMoved;
  pointerX_ = now.pointerX;
  pointerY_ = now.pointerY;
}

PauseMenu::Choice PauseMenu::step(const TickCommand& command) {
  // Esc still down from opening is in both masks and gives 0; it must be released for a frame
  // before it counts again.
  const KeyMask pressed = static_cast<KeyMask>(command.keys & ~held_);
  held_ = command.keys;
  const bool moved = command.pointerMoved &&
                     (!pointerSeen_ || command.pointerX != pointerX_ || command.pointerY != pointerY_);
  if (moved) {
    pointerSeen_ = true;
    pointerX_ = command.pointerX;
    pointerY_ = command.pointerY;
    // Marked before the action slots are tested, so a click chooses the row under the pointer in
    // the same frame.
    cursor_ = pauseMenuRowAt(command.pointerX, command.pointerY);
  }
  if (pressed & keyBit(KeyEscape)) return Choice::Continue;
  // Two rows: either arrow goes to the other one.
  if (pressed & (kUpSlots | kDownSlots)) {
    const bool up = (pressed & kUpSlots) != 0;
    // With no row marked, Up enters from below at END RUN and Down from above at CONTINUE.
    if (cursor_ == PauseMenuRow::None) {
      cursor_ = up ? PauseMenuRow::EndRun : PauseMenuRow::Continue;
    } else {
      cursor_ = cursor_ == PauseMenuRow::Continue ? PauseMenuRow::EndRun : PauseMenuRow::Continue;
    }
  }
  if (pressed & kActionSlots) {
    if (cursor_ == PauseMenuRow::Continue) return Choice::Continue;
    if (cursor_ == PauseMenuRow::EndRun) return Choice::EndRun;
  }
  return Choice::None;
}
