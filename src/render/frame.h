// Everything one picture shows, filled by the game once per frame and only
// read by the renderer: the renderer knows nothing else of the game. A
// frame is a snapshot of values: it holds no pointer into the game, so it
// outlives the tick, may cross a thread and copies cheaply.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "board/board.h"
#include "shared/level_up_event.h"

// What the screen shows: the title menu, a run, or the finished run.
enum class FrameMode : int { Title = 0, Play = 1, GameOver = 2 };

// Characters of a player's name in a frame, with the terminator.
constexpr int kFrameNameBytes = 17;

// `name` cut to fit `out`, terminated.
inline void copyFrameName(const std::string& name, char (&out)[kFrameNameBytes]) {
  std::size_t n = 0;
  for (; n < name.size() && n + 1 < static_cast<std::size_t>(kFrameNameBytes); ++n) out[n] = name[n];
  out[n] = '\0';
}

// One row of the hiscore table on the title.
struct FrameScoreRow {
  int score = 0;  // points
  int level = 0;  // level the run reached
  char name[kFrameNameBytes] = {};  // the player's, empty when none is known
};

// Menu rows 0 (none) to 5.
constexpr int kFrameMenuRows = 6;

// The number of hiscore rows the title shows.
constexpr int kFrameScoreRows = 5;

// The options overlay (F2), as the player's settings stand.
constexpr int kOptionRows = 12;  // music, effects, scale, fullscreen, the six keys, name, league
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
  // The player's name, or what is typed while typingName.
  char name[kFrameNameBytes] = {};
  bool typingName = false;
  bool leagueAddressSet = false;  // the LEAGUE row shows ON or OFF, else that there is no address
  bool leagueOn = false;
};

// What the league made of the run that ended, for GAME OVER.
enum class FrameLeagueState : int { None = 0, Sending = 1, Ranked = 2, NotSent = 3 };
constexpr int kFrameLeagueReason = 24;  // characters of the reason, with the terminator
struct FrameLeague {
  FrameLeagueState state = FrameLeagueState::None;  // None: the league is off
  int rank = 0;                                     // Ranked: 1 for the best
  char reason[kFrameLeagueReason] = {};             // NotSent: why, in capitals ("NAME TAKEN")
};

// The league's top ten on the title, in place of the player's own table.
enum class FrameLeagueTableState : int {
  Hidden = 0,   // the title shows the player's own table
  Loading = 1,  // asked for, not yet come
  Shown = 2,    // `rows` hold it
  Unreachable = 3,  // the league did not answer
  Off = 4,      // the league has no address
};
constexpr int kFrameLeagueRows = 10;
struct FrameLeagueTable {
  FrameLeagueTableState state = FrameLeagueTableState::Hidden;
  FrameScoreRow rows[kFrameLeagueRows] = {};  // best first
  int count = 0;                              // rows in use
};

// The number of pages of the "how to play" screen (F1): the aim, the
// controls, scoring and chains, heat and game over.
constexpr int kHelpPages = 4;

// What the player's window tells beside the game's own picture: the
// prompts, the record, the help's page and the keys they name. The window's
// comforts fill it; a frame of the simulator (its --shot pictures) has none.
struct FrameGuide {
  // The first-run prompt (hold to keep the blocks up, let go to drop them)
  // stands under the board on the title and at START.
  bool teach = false;
  // GAME OVER: the finished run's place in the hiscore table (0 first), -1
  // when it entered none.
  int recordRank = -1;
  // GAME OVER says which key returns to the title.
  bool titleKeyShown = false;
  bool muted = false;  // the mute sign stands in the corner
  int helpPage = 0;    // the help's page shown, 0..kHelpPages-1
  // Upper-case shown names of the keys of the action, Left, Up, Right, Down
  // and fast-forward, as the player bound them; cut to fit.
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
  // The window's own words over the picture.
  FrameGuide guide;
  // The pause menu stands over the picture when pauseMenu.shown.
  FramePauseMenu pauseMenu;
  // The finished run shown could not be written to the player's files:
  // GAME OVER says "NOT SAVED".
  bool notSaved = false;
  // GAME OVER's line of the league.
  FrameLeague league;
  // The title's league table (L).
  FrameLeagueTable leagueTable;
  // The board as the tick left it; none draws no board.
  std::optional<Board> board;
};
