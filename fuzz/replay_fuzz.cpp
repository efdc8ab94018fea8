// "replay.dat" of arbitrary bytes: it loads without a crash and a replayed
// run on it ends within a bounded number of ticks, whatever the events say
// (frames out of order, any key bits).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/files.h"
#include "game/game.h"
#include "game/input.h"
#include "game/shell.h"

#include <unistd.h>

namespace {

std::string folder() {
  static const std::string path = [] {
    char pattern[] = "/tmp/morvandel-replay-fuzz-XXXXXX";
    return std::string(mkdtemp(pattern));
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string dir = folder();
  if (std::FILE* f = std::fopen((dir + "/replay.dat").c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  GameOptions options;
  options.withRenderer = false;
  options.dataFolder = dir;
  options.saveFolder = dir;
  std::unique_ptr<Game> game = createGame(options);
  if (game->replayExists != 1) std::abort();
  game->menuCursor = 2;
  game->keyHold[KeySpace] = 0;
  game->lastActionHold = 1;  // as if the action had just been tapped
  game->modeTicks = 5;
  runTick(*game, 0);
  if (game->replaying != 1 || game->mode != GameMode::Play) std::abort();
  std::size_t events = 0;
  for (const List<ReplayEvent>* e = game->replay->next.get(); e; e = e->next.get()) ++events;
  if (events != size / 8) std::abort();
  // Play a while; the replay must neither crash nor stall the tick.
  for (int i = 0; i < 3000 && game->mode == GameMode::Play; ++i) runTick(*game, 0);
  return 0;
}
