// Drawing on a real GL context (SDL's offscreen driver through Mesa): one
// frame alone on the busy board and at the title, and one fast-forward frame of a replay (ten ticks and a
// draw) on a full eight-column board with a queue on the lift.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "busy_board.h"
#include "platform/platform.h"
#include "render/renderer.h"

namespace {

constexpr int kFramesPerBoard = 12;  // the board is rebuilt (untimed) after this many frames

// One frame drawn and presented, and waited for: the offscreen window's swap
// neither flushes nor waits (a window's does), so without the wait frames
// would pile up in the driver's queue and be counted in later iterations.
void drawWhole(Session& session) {
  session.draw(session.frame());
  glFinish();
}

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
  for (int i = 0; i < 3; ++i) bench->tick();  // blocks landed, a chain running
  for (auto _ : state) drawWhole(*bench->session());
}
// The driver draws on threads of its own: wall time, and the CPU time of
// every thread of the process.
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The title a player first sees, with the veil at full strength: the
// frame every player's machine draws longest.
void BM_TitleFrame(benchmark::State& state) {
  const std::unique_ptr<BusyBoardGame> bench = drawnBoard(state);
  if (!bench) return;
  Game& game = *bench->game();
  resetRun(game);  // the fresh board the title shows, as after Esc
  game.mode = GameMode::Title;
  game.modeTicks = 0;
  for (int i = 0; i < 90; ++i) bench->session()->tick(TickCommand{});
  for (auto _ : state) drawWhole(*bench->session());
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_FastForwardFrame(benchmark::State& state) {
  const std::unique_ptr<BusyBoardGame> bench = drawnBoard(state);
  if (!bench) return;
  Game& game = *bench->game();
  int frames = 0;
  long long blocks = 0;
  for (auto _ : state) {
    for (int tick = 0; tick < 10; ++tick) bench->tick();
    drawWhole(*bench->session());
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
