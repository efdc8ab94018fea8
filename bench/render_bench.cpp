// Drawing on a real GL context (SDL's offscreen driver through Mesa): one
// frame alone, and one fast-forward frame of a replay (ten ticks and a
// draw) on a full eight-column board with a queue on the lift.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "board/field.h"
#include "game/game.h"
#include "game/input.h"
#include "game/spawning.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "render/renderer.h"

namespace {

constexpr int kFramesPerBoard = 12;  // the board is rebuilt (untimed) after this many frames

bool openContext() {
  static const bool open = [] {
    std::string error;
    const platform::WindowRequest request{"Morvandel", 640, 480, nullptr};
    return platform::openWindow(request, error);
  }();
  return open;
}

void placeBlock(Game& game, int column, int row, int kind) {
  List<Block>* b = game.blocks->head->append();
  b->build();
  setKind(*b, kind);
  b->scale = game.field->cellSize;
  setBlockTexture(*b);
  b->column = column;
  b->row = row;
  b->x = static_cast<float>(2.0 * column * b->scale);
  b->y = static_cast<float>(-2.0 * row * b->scale);
  b->panel = findPanel(*game.panels, column, row);
  b->airborne = row > 0 ? 1 : 0;
}

// Level 21 (eight columns, five kinds), every cell full, a group of three
// starting a chain, the top row and the lift queued, the action held.
void buildFullBoard(Game& game) {
  resetRun(game);
  game.mode = GameMode::Play;
  for (int level = 0; level < 21; ++level) {
    game.cleared = game.nextLevelAt;
    tryLevelUp(game);
  }
  for (List<Panel>* p = game.panels->head->next.get(); p; p = p->next.get()) p->offsetX = 0;
  game.playTicks = 100;
  game.nextSpawnTick = 100;
  const Field& f = *game.field;
  for (int row = 1; row < f.rows; ++row) {
    for (int column = 0; column < f.columns; ++column) {
      const int kind = row == f.rows - 1 && column < 3 ? 2 : (column + 2 * row) % 5;
      placeBlock(game, column, row, kind);
    }
  }
  for (int column = f.columns - 1; column >= -9; --column) placeBlock(game, column, 0, (column + 10) % 5);
}

struct BenchGame {
  std::string saveFolder;
  std::unique_ptr<Game> game;

  explicit BenchGame(benchmark::State& state) {
    if (!openContext()) {
      state.SkipWithError("no offscreen GL context");
      return;
    }
    // Nothing is saved here, but a run must never touch the real hiscores.
    saveFolder = (std::filesystem::temp_directory_path() / "morvandel-bench-XXXXXX").string();
    if (!mkdtemp(saveFolder.data())) {
      state.SkipWithError("no temporary folder");
      return;
    }
    lastActionHold = 0;
    escapeLatch = 0;
    platform::headless::releaseAllKeys();
    platform::headless::setKey(platform::Key::Space, true);  // flaps held closed
    GameOptions options;
    options.dataFolder = platform::programFolder();  // the generated images beside the benchmark
    options.saveFolder = saveFolder;
    game = createGame(options);
    buildFullBoard(*game);
  }
  ~BenchGame() {
    game.reset();
    platform::headless::releaseAllKeys();
    std::error_code ec;
    if (!saveFolder.empty()) std::filesystem::remove_all(saveFolder, ec);
  }
};

void BM_DrawFrame(benchmark::State& state) {
  BenchGame bench(state);
  if (!bench.game) return;
  Game& game = *bench.game;
  for (int i = 0; i < 3; ++i) runTick(game);  // blocks landed, a chain running
  for (auto _ : state) game.renderer->drawFrame(game);
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond);

void BM_FastForwardFrame(benchmark::State& state) {
  BenchGame bench(state);
  if (!bench.game) return;
  Game& game = *bench.game;
  int frames = 0;
  long long blocks = 0;
  for (auto _ : state) {
    for (int tick = 0; tick < 10; ++tick) runTick(game);
    game.renderer->drawFrame(game);
    blocks += game.blockCount;
    if (++frames == kFramesPerBoard || game.mode != GameMode::Play) {
      state.PauseTiming();
      buildFullBoard(game);
      frames = 0;
      state.ResumeTiming();
    }
  }
  state.counters["blocks"] = benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FastForwardFrame)->Unit(benchmark::kMillisecond);

}  // namespace
