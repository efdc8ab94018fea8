// The options' menu (F2): which row is marked, whether a key row waits for
// its new key, and what a pressed key does to the settings. The comforts
// apply what changed.
#pragma once

#include "app/input_policy.h"
#include "app/settings.h"
#include "render/frame.h"

class OptionsMenu {
 public:
  // What a press changed in the settings, for the caller to apply.
  enum class Change { None, Volumes, Scale, Fullscreen, Key, Name, League, Close };

  // Marks the first row, waiting for no key.
  void open();
  // One pressed key that is no command. Up and Down move the mark
  // (round the ends); Left and Right turn a volume (0 to 10) or the scale
  // (1 to 4) down or up, switch fullscreen, or give a key row back its
  // game's own key; Enter or Space switches fullscreen or makes a key row
  // wait: the next key pressed that may be given (bindableKeyName) is its
  // key (Esc there leaves it as it was). Esc closes the menu. On the NAME
  // row Enter or Space starts typing: the font's characters and Space add
  // to the name (up to 16), Backspace takes one back, Enter keeps it (spaces
  // at the ends dropped; nothing left: no name), Esc leaves it as it was.
  // The LEAGUE row switches the league on or off once it has an address.
  Change press(const KeyPress& press, Settings& settings);
  // The overlay's record for `settings` with the window's scale now (shown
  // set); a key row whose name no key can be given shows the game's own.
  FrameOptions frame(const Settings& settings, int windowScale) const;
  // True while the NAME row takes typed characters: P and M are letters then.
  bool typingName() const { return typing_; }

 private:
  // A key pressed while the NAME row takes typing.
  Change type(const KeyPress& press, Settings& settings);

  int cursor_ = 0;        // 0..kOptionRows-1, as FrameOptions::cursor
  bool waiting_ = false;  // the marked key row takes the next key
  bool typing_ = false;   // the NAME row takes typed characters into typed_
  std::string typed_;     // the name as typed so far
};
