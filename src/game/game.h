// The one game record: the whole state of the game as a plain value (copies
// are independent; equal ones tick on alike), and the order of every
// per-tick operation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "board/board.h"
#include "game/score_types.h"
#include "shared/panel_sheet_layout.h"

enum class GameMode : int { Title = 0, Play = 1, GameOver = 2 };

// The ten input slots; bit i of a key mask is slot i.
enum KeySlot : int {
  KeySpace = 0,
  KeyZ = 1,
  KeyEscape = 2,
  KeyMouse = 3,
  KeyLeft = 4,
  KeyUp = 5,
  KeyRight = 6,
  KeyDown = 7,
  KeyControl = 8,
  KeyEnter = 9,
};
constexpr int kKeySlotCount = 10;

// Ticks of a new run's chain time base; each level-up adds two per fall step.
constexpr int kChainTimeBase = 60;
// The slots down in one tick: bit i is slot i.
using KeyMask = std::uint16_t;
constexpr KeyMask keyBit(KeySlot slot) { return static_cast<KeyMask>(1u << slot); }

// Menu rows 0 (none) to 5 (title_menu.h).
constexpr int kTitleMenuItems = 6;

struct Game {
  GameMode mode = GameMode::Title;
  int modeTicks = 0;        // ticks since the current mode began
  int replaying = 0;        // 1 while the stored replay drives the keys (Esc and Ctrl stay live)
  // 1 GAME START, 2 HISCORE REPLAY, 3 END GAME, 4 LAST RUN REPLAY, 5 RESUME, 0 none
  int menuCursor = 0;
  // View y of menu row i (row 0 unused); a row not offered lies off the picture.
  float menuItemY[kTitleMenuItems] = {};
  int replayExists = 0;     // 1 when "replay.dat" held a replay at start-up or the last save
  // 1 when the last live run's replay can be watched: LAST RUN REPLAY is offered.
  int lastRunExists = 0;
  // 1 when a run a close cut short waits to be taken up: RESUME is offered.
  int resumeExists = 0;
  float mouseX = 0, mouseY = 0;  // pointer in view units
  int playTicks = 0;        // Play ticks since the run began; replay frames count these
  int nextSpawnTick = 0;    // playTicks value of the next spawn attempt
  int nextLevelAt = 0;      // `cleared` total of the next level-up
  int spawnCount = 0;       // blocks spawned in this run
  int spawnKind = 0;        // kind of the next ordinary spawn, 0 .. kindCount - 1
  int score = 0;            // points of the run
  int shownScore = 0;       // points on the HUD; eases toward score
  int newRank = -1;         // 0-based place of the last recorded run, -1 none
  std::vector<ScoreEntry> scores;   // the hiscore table, best first
  // The player's name beside each row of `scores`, by index; empty where
  // none is known ("names.dat"). May be shorter than `scores`. Not part of
  // the game's state: no rule reads it.
  std::vector<std::string> scoreNames;
  // The name a run recorded now is kept under; empty for none.
  std::string playerName;
  // The run's key changes behind a head event (0, 0) at index 0, which no
  // file holds. Empty only between releaseRun and resetRun.
  std::vector<ReplayEvent> replay;
  // Index into `replay` of the event that holds now; replay.size() once
  // playback ran past the last event.
  std::size_t replayCursor = 0;
  int chain = 0;            // links of the running chain, 0 none
  int chainTimeBase = kChainTimeBase;   // ticks a link keeps the chain open, before its reach stretches it
  int chainTime = 0;        // ticks left for the next link
  int chainActive = 0;      // 1 while a group of this tick has scored links
  int level = 0;            // the run's level; the first tick levels up to 1
  int cleared = 0;          // blocks cleared in this run
  int kindCount = 2;        // kinds that spawn, 2 .. kKindCount
  int blockCount = 0;       // blocks on the board and the lift (counted in Play)
  int stackedCount = 0;     // blocks at rest below the top row; a bomb in row 1 zeroes it
  int fullTicks = 0;        // ticks the field has been full with no chain running
  int heat = 0;             // 0 .. kHeatMax
  int overheatTicks = 0;    // ticks left of the forced opening, 0 none
  int keyHold[kKeySlotCount] = {};  // ticks held, capped at 60
  // The action hold of the previous tick (the longest of Space, Z, the
  // mouse button and Enter), in ticks: a release after a short hold is a tap.
  // It survives mode changes and runs.
  int lastActionHold = 0;
  // 1 from a tick with Esc held until the release acts on it.
  int escapeLatch = 0;
  int kindBlocks[kKindCount] = {};  // resting blocks of each kind (counted in Play)
  // The level whose theme the backdrop eases towards (the level the last
  // level-up left), -1 for the theme of a new run.
  int themeLevel = -1;
  // 1 once "END GAME" or Esc at the title asked to quit; never cleared.
  int quitRequested = 0;
  // The run: the board geometry and pace, the grid, the blocks and the
  // groups that chain. Rebuilt by resetRun.
  Board board;
  // Where "score.dat" and "replay.dat" live: the player's save folder
  // (platform::gameFolders), or the folder a tool (the simulator's --dir) chose.
  std::string saveFolder;
  // Make saveFolder (mode 0700) on the first save when it is missing: the
  // player's own folder of an installed game.
  bool createSaveFolder = false;
};

// The fields that make two games the same state, in the digest's order.
// Where the game saves is not part of its state.
inline auto fieldsOf(const Game& g) {
  return std::tie(g.mode, g.modeTicks, g.replaying, g.menuCursor, g.menuItemY, g.replayExists, g.lastRunExists,
                  g.resumeExists, g.mouseX, g.mouseY,
                  g.playTicks, g.nextSpawnTick, g.nextLevelAt, g.spawnCount, g.spawnKind, g.score, g.shownScore,
                  g.newRank, g.scores, g.replay, g.replayCursor, g.chain, g.chainTimeBase, g.chainTime,
                  g.chainActive, g.level, g.cleared, g.kindCount, g.blockCount, g.stackedCount, g.fullTicks, g.heat,
                  g.overheatTicks, g.keyHold, g.lastActionHold, g.escapeLatch, g.kindBlocks, g.themeLevel,
                  g.quitRequested, g.board);
}
// The same state, bit for bit (the save folder aside).
bool operator==(const Game& a, const Game& b);
inline bool operator!=(const Game& a, const Game& b) { return !(a == b); }
// A 64-bit digest of the state: two builds or two editions that agree on
// it frame after frame ran the same game.
std::uint64_t stateDigest(const Game& game);

struct GameOptions {
  // The folder of the hiscore and replay files; empty means the program folder.
  std::string saveFolder;
  // Game::createSaveFolder.
  bool createSaveFolder = false;
};

// Creates the game in Title mode: hiscores loaded, first run built.
std::unique_ptr<Game> createGame(const GameOptions& options);

// Builds a fresh run (a 4 x 6 grid, no blocks, the new-run pace and theme)
// in Play mode with an empty recording (a replay's events are loaded by the
// caller: TickOutput::replayWanted); the hold counters restart. The
// hiscores, the action hold and the Esc latch stay.
void resetRun(Game& game);
