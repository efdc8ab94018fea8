// "replay.dat" of arbitrary bytes: it loads without a crash and a replayed
// run on it plays without a fault, whatever the events say (frames out of
// order, any key bits). One game serves every input, as the menu serves
// every replay of a session, so that an input costs a run's start and a
// few hundred ticks rather than a whole game's creation.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz_folder.h"
#include "app/session.h"
#include "game/game.h"
#include "game/tick.h"

namespace {

// Enough ticks for spawns, landings, clears, chains and a level-up; the
// fuzzer's events steer within them.
constexpr int kTicks = 600;

Session& sharedSession() {
  static const std::unique_ptr<Session> session = [] {
    SessionOptions options;
    options.withRenderer = false;
    options.dataFolder = fuzz::folder();
    options.game.saveFolder = fuzz::folder();
    return std::make_unique<Session>(options);
  }();
  return *session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::writeInput(fuzz::folder() + "/replay.dat", data, size);
  Session& session = sharedSession();
  Game& game = session.game();
  // Back at the title with "HISCORE REPLAY" chosen by a tap, as a player
  // would choose it after any run.
  game.mode = GameMode::Title;
  game.replayExists = 1;
  game.menuCursor = 2;
  for (int& hold : game.keyHold) hold = 0;  // the last replay's keys let go
  game.lastActionHold = 1;
  game.escapeLatch = 0;
  game.modeTicks = 5;
  session.tick(TickCommand{});
  if (game.replaying != 1 || game.mode != GameMode::Play) std::abort();
  if (game.replay.size() - 1 != size / 8) std::abort();
  for (int i = 0; i < kTicks && game.mode == GameMode::Play; ++i) session.tick(TickCommand{});
  return 0;
}
