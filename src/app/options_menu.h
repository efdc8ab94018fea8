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
  enum class Change { None, Volumes, Scale, Fullscreen, Key, Close };

  // Marks the first row, waiting for no key.
  void open();
  // One pressed key that is no command. Up and Down move the mark
  // (round the ends); Left and Right turn a volume (0 to 10) or the scale
  // (1 to 4) down or up, switch fullscreen, or give a key row back its
  // game's own key; Enter or Space switches fullscreen or makes a key row
  // wait: the next key pressed that may be given (bindableKeyName) is its
  // key (Esc there leaves it as it was). Esc closes the menu.
  Change press(const KeyPress& press, Settings& settings);
  // The overlay's record for `settings` with the window's scale now (shown
  // set); a key row whose name no key can be given shows the game's own.
  FrameOptions frame(const Settings& settings, int windowScale) const;

 private:
  int cursor_ = 0;        // 0..kOptionRows-1, as FrameOptions::cursor
  bool waiting_ = false;  // the marked key row takes the next key
};
