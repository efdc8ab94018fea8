// The cost of one game tick on a busy board: eight columns filled to the
// top row, a queue of blocks waiting over the closed flaps and down the
// lift, and a chain running.
#include <benchmark/benchmark.h>

#include "busy_board.h"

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

}  // namespace
