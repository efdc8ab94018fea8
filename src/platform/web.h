// What only the browser platform offers: the page around the game. Only the
// web implementation defines these; linking them elsewhere is a link error
// by design.
#pragma once

#include <string>

namespace platform::web {

// What the game shows, for the page's scripts (and the tests that drive
// it). Ticks count in ticks of 1/60 s; scores in points. The page reads
// the flags as 1 and 0.
struct GameState {
  int mode = 0;            // 0 title, 1 play, 2 game over
  int score = 0;           // the run's points
  int shownScore = 0;      // the points on the HUD, which climb to `score`
  bool replaying = false;  // while the stored replay plays
  // The title's marked row: 1 GAME START, 2 HISCORE REPLAY, 3 END GAME, 4
  // LAST RUN REPLAY, 5 RESUME, 0 none.
  int menuCursor = 0;
  int modeTicks = 0;       // ticks since the mode began
  int playTicks = 0;       // ticks of the run
  bool muted = false;      // while M has the sound off
  bool fullscreen = false; // while the game believes the picture fills the screen
  int scale = 1;           // the largest scale the player lets the picture take, 1 to 4
};
// Tells the page, once per frame.
void showGameState(const GameState& state);

// The league's address when the page is served by a league (under its
// /play/): the page's own origin, "https://league.example"; empty otherwise.
std::string servingLeague();

// Has the browser call `frame(argument)` once per display refresh from now
// on, as long as the page is open, instead of a loop that blocks; returns
// at once.
void runFrames(void (*frame)(void*), void* argument);

}  // namespace platform::web
