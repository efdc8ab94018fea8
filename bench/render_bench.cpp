// Drawing on a real GL context (SDL's offscreen driver through Mesa): one
// frame alone, and one fast-forward frame of a replay (ten ticks and a
// draw) on a full eight-column board with a queue on the lift.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "busy_board.h"
#include "game/frame_fill.h"
#include "platform/platform.h"
#include "render/renderer.h"

namespace {

constexpr int kFramesPerBoard = 12;  // the board is rebuilt (untimed) after this many frames

bool openContext() {
  static const bool open = [] {
    std::string error;
    // The context a player's window gets (on llvmpipe: no multisampling, two
    // rasteriser threads unless LP_NUM_THREADS says otherwise).
    platform::WindowRequest request{"Morvandel", 640, 480, nullptr};
    request.realTime = true;
    return platform::openWindow(request, error);
  }();
  return open;
}

// The busy board on a renderer, or null (with the reason given to the
// benchmark) when no GL context can be had.
std::unique_ptr<BusyBoardGame> drawnBoard(benchmark::State& state) {
  if (!openContext()) {
    state.SkipWithError("no offscreen GL context");
    return nullptr;
  }
  auto bench = std::make_unique<BusyBoardGame>(true);
  if (!bench->game()) {
    state.SkipWithError(bench->error().c_str());
    return nullptr;
  }
  return bench;
}

void BM_DrawFrame(benchmark::State& state) {
  const std::unique_ptr<BusyBoardGame> bench = drawnBoard(state);
  if (!bench) return;
  Game& game = *bench->game();
  for (int i = 0; i < 3; ++i) runTick(game, kBusyBoardKeys);  // blocks landed, a chain running
  for (auto _ : state) game.renderer->drawFrame(frameOf(game));
}
// The driver draws on threads of its own: wall time, and the CPU time of
// every thread of the process.
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_FastForwardFrame(benchmark::State& state) {
  const std::unique_ptr<BusyBoardGame> bench = drawnBoard(state);
  if (!bench) return;
  Game& game = *bench->game();
  int frames = 0;
  long long blocks = 0;
  for (auto _ : state) {
    for (int tick = 0; tick < 10; ++tick) runTick(game, kBusyBoardKeys);
    game.renderer->drawFrame(frameOf(game));
    blocks += game.blockCount;
    if (++frames == kFramesPerBoard || game.mode != GameMode::Play) {
      state.PauseTiming();
      bench->rebuild();
      frames = 0;
      state.ResumeTiming();
    }
  }
  state.counters["blocks"] = benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FastForwardFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
