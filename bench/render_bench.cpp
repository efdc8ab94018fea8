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

// The context a player's window gets (on llvmpipe: no multisampling, no
// rasteriser threads of its own unless LP_NUM_THREADS says otherwise), on a window
// `scale` times the picture; made again when another scale is asked for.
bool openContext(int scale = 1) {
  static int openScale = 0;  // 0: none open, or the last open failed
  if (openScale == scale) return true;
  if (openScale != 0) platform::closeWindow();
  std::string error;
  platform::WindowRequest request{"Morvandel", 640, 480, nullptr};
  request.realTime = true;
  request.scale = scale;
  openScale = platform::openWindow(request, error) ? scale : 0;
  return openScale != 0;
}

// The busy board on a renderer, or null (with the reason given to the
// benchmark) when no GL context can be had.
std::unique_ptr<BusyBoardGame> drawnBoard(benchmark::State& state, int scale = 1) {
  if (!openContext(scale)) {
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

// The same title on a window 1 to 4 times the picture's size (its argument):
// on a software rasteriser the picture is drawn at its own size and scaled
// onto the window, so the cost should barely grow with the window.
void BM_TitleFrameAtScale(benchmark::State& state) {
  const std::unique_ptr<BusyBoardGame> bench = drawnBoard(state, static_cast<int>(state.range(0)));
  if (!bench) return;
  Game& game = *bench->game();
  resetRun(game);
  game.mode = GameMode::Title;
  game.modeTicks = 0;
  for (int i = 0; i < 90; ++i) bench->session()->tick(TickCommand{});
  for (auto _ : state) drawWhole(*bench->session());
}
BENCHMARK(BM_TitleFrameAtScale)->DenseRange(1, 4)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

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
