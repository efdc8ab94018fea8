// "kept_run.dat" of arbitrary bytes: the start reads it without a crash and
// offers RESUME only for a file a save could have written; taking one up
// either comes to its digest or leaves the title as it was. Runs kept
// longer than a few thousand ticks are only read: taking one up replays it
// all, which is a run's length, not a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz_folder.h"
#include "game/game.h"
#include "game/kept_run.h"

namespace {

constexpr int kTicksTakenUp = 3000;

Game& sharedGame() {
  static const std::unique_ptr<Game> game = [] {
    GameOptions options;
    options.saveFolder = fuzz::folder();
    return createGame(options);
  }();
  return *game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::writeInput(fuzz::folder() + "/" + kKeptRunFileName, data, size);
  const Game& title = sharedGame();
  KeptRun run;
  if (readKeptRun(title, run) != KeptRunFile::Read || run.playTicks > kTicksTakenUp) return 0;
  Game game = title;
  int section = -1;
  if (resumeKeptRun(game, run, section)) {
    if (game.mode != GameMode::Play || game.playTicks != run.playTicks) std::abort();
  } else if (!(game == title)) {
    std::abort();
  }
  return 0;
}
