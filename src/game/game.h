// The one game record: it owns the run and the presentation objects and
// fixes the order of every per-tick operation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "board/chain_group.h"
#include "board/character.h"
#include "board/field.h"
#include "board/list.h"
#include "game/score_types.h"
#include "render/frame.h"

class Renderer;
class SoundBank;
class MusicStream;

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

struct Game {
  GameMode mode = GameMode::Title;
  int modeTicks = 0;        // ticks since the current mode began
  int replaying = 0;        // the stored replay drives the keys
  int menuCursor = 0;       // 1 GAME START, 2 HISCORE REPLAY, 3 END GAME, 0 none
  float menuItemY[4] = {}; // view y of menu row i
  int replayExists = 0;
  float mouseX = 0, mouseY = 0;  // pointer in view units
  int playTicks = 0;        // Play ticks since the run began; replay frames count these
  int nextSpawnTick = 0;
  int nextLevelAt = 0;      // `cleared` total of the next level-up
  int spawnCount = 0;
  int spawnKind = 0;
  int score = 0;
  int shownScore = 0;       // eases toward score
  int newRank = -1;         // 0-based place of the last recorded run, -1 none
  std::unique_ptr<List<ScoreEntry>> scores;   // hiscore list head, best first
  std::unique_ptr<List<ReplayEvent>> replay;  // replay list head (event 0, 0)
  List<ReplayEvent>* replayCursor = nullptr;  // null once playback ran past the last event
  int chain = 0;
  int chainTimeBase = kChainTimeBase;   // ticks
  int chainTime = 0;        // ticks left
  int chainActive = 0;
  int level = 0;
  int cleared = 0;
  int kindCount = 2;
  int blockCount = 0;
  int stackedCount = 0;
  int fullTicks = 0;
  int heat = 0;             // 0..6000
  int overheatTicks = 0;
  int keyHold[kKeySlotCount] = {};  // ticks held, capped at 60
  // The action hold of the previous tick (the longest of Space, Z, the
  // mouse button and Enter), in ticks: a release after a short hold is a tap.
  // It survives mode changes and runs.
  int lastActionHold = 0;
  // 1 from a tick with Esc held until the release acts on it.
  int escapeLatch = 0;
  int kindBlocks[kKindCount] = {};
  // The level whose theme the backdrop eases towards (the level the last
  // level-up left), -1 for the theme of a new run.
  int themeLevel = -1;
  // The last level-up of the current frame, None before it has one.
  LevelUpEvent levelUpEvent = LevelUpEvent::None;
  std::unique_ptr<PanelHolder> panels;
  std::unique_ptr<BlockHolder> blocks;
  std::unique_ptr<List<ChainGroup>> chainGroups;
  std::unique_ptr<Field> field;
  std::unique_ptr<Renderer> renderer;  // null in a headless game
  std::unique_ptr<SoundBank> sounds;
  std::unique_ptr<MusicStream> music;
  // Where "score.dat" and "replay.dat" live: the program folder, unless a
  // tool (the simulator's --dir) chose another.
  std::string saveFolder;
  // Make saveFolder (mode 0700) on the first save when it is missing: the
  // player's own folder of an installed game.
  bool createSaveFolder = false;

  Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;
  ~Game();  // releases the run, the renderer, the hiscores, the sounds, the music
};

struct GameOptions {
  // A renderer needs a current GL context; a headless game has none and
  // skips drawing.
  bool withRenderer = true;
  // Folders of the data files (img/, snd/) and of the hiscore and replay
  // files; empty means the program folder.
  std::string dataFolder;
  std::string saveFolder;
  // Game::createSaveFolder.
  bool createSaveFolder = false;
  // Leaves the sound bank and the music to loadAudio, so that a window shows
  // its first frame sooner: the title plays no sound, and the music starts
  // with a run.
  bool deferAudio = false;
};

// Creates the game in Title mode: hiscores loaded, first run built.
std::unique_ptr<Game> createGame(const GameOptions& options);

// Creates the sound bank and the music from dataFolder/snd unless they exist.
void loadAudio(Game& game, const std::string& dataFolder);

void resetRun(Game& game);
void releaseRun(Game& game);

// One frame: one tick, or ten while a replay plays with Ctrl held, each with
// the slots of `keys` down; then draw.
void frameStep(Game& game, KeyMask keys);
// One tick of 1/60 s with the slots of `keys` down on the devices.
void runTick(Game& game, KeyMask keys);
