// The cost of one game tick on a busy board: eight columns filled to the
// top row, a queue of blocks waiting over the closed flaps and down the
// lift, and a chain running.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "board/field.h"
#include "game/game.h"
#include "game/input.h"
#include "game/shell.h"
#include "game/spawning.h"
#include "platform/headless.h"

namespace {

constexpr int kTicksPerBoard = 60;  // a board is rebuilt (untimed) after this many ticks

void placeBlock(Game& game, int column, int row, int kind, float x) {
  List<Block>* b = game.blocks->head->append();
  b->build();
  setKind(*b, kind);
  b->scale = game.field->cellSize;
  setBlockTexture(*b);
  b->column = column;
  b->row = row;
  b->x = x;
  b->y = static_cast<float>(-2.0 * row * b->scale);
  b->panel = findPanel(*game.panels, column, row);
  b->airborne = row > 0 ? 1 : 0;  // lands on the first tick, which links the groups
}

// A run at level 21 (eight columns, five kinds) with the action held.
void buildBusyBoard(Game& game) {
  resetRun(game);
  game.mode = GameMode::Play;
  for (int level = 0; level < 21; ++level) {
    game.cleared = game.nextLevelAt;
    tryLevelUp(game);
  }
  game.playTicks = 100;
  game.nextSpawnTick = 100;
  const Field& f = *game.field;
  const float pitch = static_cast<float>(2.0 * f.cellSize);
  // No two neighbours alike, except a group of three in the bottom row that
  // starts the chain; the blocks above it fall and may join more groups.
  for (int row = 1; row < f.rows; ++row) {
    for (int column = 0; column < f.columns; ++column) {
      int kind = (column + 2 * row) % 5;
      if (row == f.rows - 1 && column < 3) kind = 2;
      placeBlock(game, column, row, kind, static_cast<float>(column) * pitch);
    }
  }
  for (int column = f.columns - 1; column >= -9; --column) {
    placeBlock(game, column, 0, (column + 10) % 5, static_cast<float>(column) * pitch);
  }
}

void BM_TickBusyBoard(benchmark::State& state) {
  // Nothing is saved during the benchmark, but the run must not touch the
  // program folder's hiscores.
  std::string saveFolder = (std::filesystem::temp_directory_path() / "morvandel-bench-XXXXXX").string();
  if (!mkdtemp(saveFolder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  lastActionHold = 0;
  escapeLatch = 0;
  platform::headless::releaseAllKeys();
  platform::headless::setKey(platform::Key::Space, true);  // flaps held closed
  GameOptions options;
  options.withRenderer = false;
  options.dataFolder = platform::programFolder();  // the real effects and music
  options.saveFolder = saveFolder;
  std::unique_ptr<Game> game = createGame(options);
  buildBusyBoard(*game);
  int ticks = 0;
  long long blocks = 0, chained = 0;
  for (auto _ : state) {
    runTick(*game);
    blocks += game->blockCount;
    chained += game->chainActive;
    if (++ticks == kTicksPerBoard || game->mode != GameMode::Play) {
      state.PauseTiming();
      buildBusyBoard(*game);
      ticks = 0;
      state.ResumeTiming();
    }
  }
  state.counters["blocks"] = benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kAvgIterations);
  state.counters["chainActive"] = benchmark::Counter(static_cast<double>(chained), benchmark::Counter::kAvgIterations);
  platform::headless::releaseAllKeys();
  game.reset();
  std::error_code ec;
  std::filesystem::remove_all(saveFolder, ec);
}
BENCHMARK(BM_TickBusyBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
