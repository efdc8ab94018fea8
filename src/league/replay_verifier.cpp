#include "league/replay_verifier.h"

#include <memory>

#include "game/game.h"
#include "game/replay_chooser.h"
#include "game/tick.h"

namespace league {
namespace {

// The game reads its hiscore table from a save folder when it is made; the
// league's games have none, and a folder that can never exist keeps any
// file call from touching a real one. A replayed run never saves.
constexpr const char* kNoSaveFolder = "/proc/self/morvandel-league-keeps-no-saves";

// The events as the game holds a loaded replay: behind the head event.
void loadEvents(Game& game, const std::vector<ReplayEvent>& events) {
  game.replay.assign(1, ReplayEvent{});
  game.replay.insert(game.replay.end(), events.begin(), events.end());
  game.replayCursor = 0;
}

}  // namespace

bool verifyReplay(const std::vector<ReplayEvent>& events, std::int64_t maxTicks, VerifiedRun& run) {
  GameOptions options;
  options.saveFolder = kNoSaveFolder;
  const std::unique_ptr<Game> game = createGame(options);
  // The menu offers HISCORE REPLAY once a replay exists: this one does.
  game->replayExists = 1;
  bool started = false;
  for (std::int64_t tick = 1;; ++tick) {
    const TickOutput out = runTick(*game, TickCommand{replayChooserKeys(tick), false, 0, 0});
    if (out.replayWanted) {
      loadEvents(*game, events);
      started = true;
    }
    if (!started) {
      // The chooser taps within a few ticks; a title that ignores it is a fault.
      if (tick > 60) return false;
      continue;
    }
    if (game->playTicks > maxTicks) return false;
    if (game->mode == GameMode::GameOver) {
      run = VerifiedRun{game->score, game->level, game->playTicks};
      return true;
    }
    if (game->mode != GameMode::Play) return false;
  }
}

}  // namespace league
