// What the game writes on stderr, where its player sees it.
#pragma once

#include <memory>

namespace platform {

// While one lives, every line the program writes on stderr also reaches a
// player who has no terminal: on Windows, where a windowed program's stderr
// goes nowhere, in a message box (the lines that come together, in one
// box; the game runs on meanwhile). Elsewhere stderr is already the
// player's terminal or log, and nothing changes. Made once, first thing in
// main; its end shows what is still to be shown and returns once the
// player has closed it.
class ShownErrors {
 public:
  ShownErrors();
  ~ShownErrors();
  ShownErrors(const ShownErrors&) = delete;
  ShownErrors& operator=(const ShownErrors&) = delete;

  // The player ended the game: a box still open then goes with the program
  // instead of holding its end. A start that fails returns before this, so
  // its end waits until the player has read why.
  void closeWithTheGame();

  struct State;  // the platform's own

 private:
  std::unique_ptr<State> state_;  // null where nothing is done
  bool waitForTheLastBox_ = true;  // the end waits for the open box's OK
};

}  // namespace platform
