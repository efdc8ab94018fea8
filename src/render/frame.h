// Everything one picture shows, filled by the game once per frame and only
// read by the renderer: the renderer knows nothing else of the game. A
// frame is a snapshot of values: it holds no pointer into the game, so it
// outlives the tick, may cross a thread and copies cheaply.
#pragma once

#include <optional>

#include "board/board.h"
#include "shared/level_up_event.h"

// What the screen shows: the title menu, a run, or the finished run.
enum class FrameMode : int { Title = 0, Play = 1, GameOver = 2 };

// One row of the hiscore table on the title.
struct FrameScoreRow {
  int score = 0;  // points
  int level = 0;  // level the run reached
};

// Menu rows 0 (none) to 5.
constexpr int kFrameMenuRows = 6;

// The number of hiscore rows the title shows.
constexpr int kFrameScoreRows = 5;

// The options overlay (F2), as the player's settings stand.
constexpr int kOptionRows = 10;  // music, effects, scale, fullscreen, then the six keys
constexpr int kOptionKeyName = 16;  // characters of a key's shown name, with the terminator
struct FrameOptions {
  bool shown = false;
  int cursor = 0;              // marked row, 0..kOptionRows-1
  bool waitingForKey = false;  // the marked key row waits for the new key
  int musicVolume = 10;        // tenths of full volume, 0..10
  int effectsVolume = 10;      // tenths of full volume, 0..10
  int scale = 1;               // window size in multiples of 640 x 480
  bool fullscreen = false;
  // Upper-case names of the keys of the action, Left, Up, Right, Down and
  // fast-forward; cut to fit.
  char keys[6][kOptionKeyName] = {};
};

// The pause menu (Esc in a live run) over the frozen run.
struct FramePauseMenu {
  bool shown = false;
  int cursor = 0;  // marked row: 1 CONTINUE, 2 END RUN, 0 none
};

struct Frame {
  FrameMode mode = FrameMode::Title;
  int modeTicks = 0;      // ticks since the current mode began
  int playTicks = 0;      // ticks of the run so far
  int shownScore = 0;     // points, the HUD's easing copy of the score
  int level = 0;          // the run's level
  int levelUpLeft = 0;    // blocks still to clear before the next level-up, >= 0
  int chain = 0;          // links of the running chain, 0 none
  int chainTime = 0;      // ticks left for the next link
  float heat = 0;         // heat as a share of the maximum, 0..1
  int overheatTicks = 0;  // ticks left of the forced opening, 0 none
  bool replaying = false;  // the stored replay plays
  // Marked menu row: 1 GAME START, 2 HISCORE REPLAY, 3 END GAME, 4 LAST RUN
  // REPLAY, 5 RESUME, 0 none.
  int menuCursor = 0;
  bool replayExists = false;  // "HISCORE REPLAY" is on the menu
  bool lastRunExists = false;  // "LAST RUN REPLAY" is on the menu
  bool resumeExists = false;   // "RESUME" is on the menu
  float menuItemY[kFrameMenuRows] = {};  // view y of menu row i (row 0 unused)
  FrameScoreRow hiscores[kFrameScoreRows] = {};  // best first
  int hiscoreCount = 0;       // rows of hiscores in use, 0..kFrameScoreRows
  int newRank = -1;           // 0-based row of the last recorded run, -1 none
  int framesPerSecond = 0;    // frames in the last whole second, 0 before the first
  // The level whose theme the backdrop eases towards (the level a level-up
  // left), or -1 for the theme of a new run.
  int themeLevel = -1;
  LevelUpEvent levelUp = LevelUpEvent::None;
  // The run stands still: the picture stays as it was, under "PAUSE".
  bool paused = false;
  // The "how to play" screen (F1) stands over the picture.
  bool help = false;
  // The options (F2) stand over the picture when options.shown.
  FrameOptions options;
  // The pause menu stands over the picture when pauseMenu.shown.
  FramePauseMenu pauseMenu;
  // The finished run shown could not be written to the player's files:
  // GAME OVER says "NOT SAVED".
  bool notSaved = false;
  // The board as the tick left it; none draws no board.
  std::optional<Board> board;
};
