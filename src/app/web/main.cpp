// The browser's entry. The browser owns the loop: it calls browserFrame once
// per display refresh, and each call runs the frames that are due on the
// game's own clock, 16, 17 and 17 ms apart, so the game runs 60 ticks a
// second whatever the display's rate (one frame per call at 60 Hz, one every
// other call at 120 Hz, two per call at 30 Hz).
#include <cstdio>
#include <memory>
#include <string>

#include "app/comforts.h"
#include "app/main_loop.h"
#include "app/settings.h"
#include "game/game.h"
#include "game/shell.h"
#include "platform/platform.h"
#include "platform/web.h"

namespace {

// The page preloads the data here and mounts the player's lasting storage
// (IndexedDB) for the saves and the settings.
constexpr const char* kDataFolder = "/game";
constexpr const char* kSaveFolder = "/saves";

// A frame counts as due this many ms before its time, so that a display's
// refresh a little early does not leave it to the next refresh (and run two
// then); the times themselves stay 50 ms for every three frames.
constexpr int kEarlyMs = 4;
// Frames one call may run to catch up; a longer stall (a hidden tab) is
// skipped rather than played fast.
constexpr int kMostFramesPerCall = 4;

struct BrowserGame {
  BrowserGame(std::unique_ptr<Game> g, const Settings& settings, const Settings& remembered)
      : game(std::move(g)), comforts(settings, remembered, kSaveFolder), host(*game, comforts, kDataFolder) {}
  std::unique_ptr<Game> game;
  Comforts comforts;
  GameHost host;
  FramePacer pacer;
  bool started = false;
  std::uint32_t nextDue = 0;  // clock value (ms) at which the next frame is due
};

void browserFrame(void* argument) {
  BrowserGame& b = *static_cast<BrowserGame*>(argument);
  platform::Event event;
  while (platform::pollEvent(event)) b.host.dispatch(event);
  const std::uint32_t now = platform::nowMs();
  if (!b.started) {
    b.started = true;
    b.nextDue = now;
  }
  int ran = 0;
  while (static_cast<std::int32_t>(now - b.nextDue) >= -kEarlyMs && ran < kMostFramesPerCall && !quitRequested) {
    b.host.frameStep();
    countFrame(b.pacer);
    b.nextDue += nextFrameLength(b.pacer);
    ++ran;
  }
  if (static_cast<std::int32_t>(now - b.nextDue) > 17 * kMostFramesPerCall) b.nextDue = now;
  const Game& game = *b.game;
  platform::web::GameState shown;
  shown.mode = static_cast<int>(game.mode);
  shown.score = game.score;
  shown.shownScore = game.shownScore;
  shown.replaying = game.replaying;
  shown.modeTicks = game.modeTicks;
  shown.playTicks = game.playTicks;
  platform::web::showGameState(shown);
  if (quitRequested) {
    platform::web::stopFrames();
    platform::closeWindow();
    platform::messageBox("Reload the page to play again.", "The game has ended");
    delete &b;
  }
}

}  // namespace

int main() {
  std::string warning;
  const Settings remembered = loadSettings(kSaveFolder, warning);
  if (!warning.empty()) std::fprintf(stderr, "morvandel: %s\n", warning.c_str());
  platform::WindowRequest request{"Morvandel", clientWidth, clientHeight, nullptr};
  std::string error;
  if (!platform::openWindow(request, error)) {
    platform::messageBox(error.c_str(), "Morvandel cannot start");
    return 1;
  }
  GameOptions options;
  options.dataFolder = kDataFolder;
  options.saveFolder = kSaveFolder;
  options.deferAudio = true;
  // Owned by the browser's loop from here on; it ends the game and frees it.
  auto* browserGame = new BrowserGame(createGame(options), remembered, remembered);
  platform::web::runFrames(browserFrame, browserGame);
  return 0;
}
