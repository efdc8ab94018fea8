// The cost of one game tick on a busy board: eight columns filled to the
// top row, a queue of blocks waiting over the closed flaps and down the
// lift, and a chain running.
#include <benchmark/benchmark.h>

#include "busy_board.h"
#include "game/frame_fill.h"

namespace {

constexpr int kTicksPerBoard = 60;  // a board is rebuilt (untimed) after this many ticks

void BM_TickBusyBoard(benchmark::State& state) {
  BusyBoardGame bench(false);
  if (!bench.game()) {
    state.SkipWithError(bench.error().c_str());
    return;
  }
  Game* game = bench.game();
  int ticks = 0;
  long long blocks = 0, chained = 0;
  for (auto _ : state) {
    bench.tick();
    blocks += game->blockCount;
    chained += game->chainActive;
    if (++ticks == kTicksPerBoard || game->mode != GameMode::Play) {
      state.PauseTiming();
      bench.rebuild();
      ticks = 0;
      state.ResumeTiming();
    }
  }
  state.counters["blocks"] = benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kAvgIterations);
  state.counters["chainActive"] = benchmark::Counter(static_cast<double>(chained), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TickBusyBoard)->Unit(benchmark::kMicrosecond);

// What the simulator's --digest adds to a frame of the busy board.
void BM_StateDigestBusyBoard(benchmark::State& state) {
  BusyBoardGame bench(false);
  if (!bench.game()) {
    state.SkipWithError(bench.error().c_str());
    return;
  }
  for (int t = 0; t < 10; ++t) bench.tick();  // the chain under way, the groups formed
  const Game& game = *bench.game();
  for (auto _ : state) benchmark::DoNotOptimize(stateDigest(game));
}
BENCHMARK(BM_StateDigestBusyBoard)->Unit(benchmark::kMicrosecond);

// The frame's snapshot of the busy board, taken once a frame.
void BM_FrameOfBusyBoard(benchmark::State& state) {
  BusyBoardGame bench(false);
  if (!bench.game()) {
    state.SkipWithError(bench.error().c_str());
    return;
  }
  for (int t = 0; t < 10; ++t) bench.tick();
  const Game& game = *bench.game();
  for (auto _ : state) {
    Frame frame = frameOf(game);
    benchmark::DoNotOptimize(frame);
  }
}
BENCHMARK(BM_FrameOfBusyBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
