// The browser's entry. The browser owns the loop: it calls browserFrame once
// per display refresh, and each call runs the frames due then
// (app/browser_pacing.h), each the app's own frame step.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/browser_pacing.h"
#include "app/comforts.h"
#include "app/main_loop.h"
#include "app/settings.h"
#include "app/session.h"
#include "game/game.h"
#include "game/replay_chooser.h"
#include "shared/view.h"
#include "platform/platform.h"
#include "platform/web.h"

namespace {

// The page preloads the data here and mounts the player's lasting storage
// (IndexedDB) for the saves and the settings.
constexpr const char* kDataFolder = "/game";
constexpr const char* kSaveFolder = "/saves";
// A replay the page was asked to show (?replay=URL) is fetched here, a
// folder in memory: watching it touches none of the player's saves.
constexpr const char* kWatchFolder = "/watch";

struct BrowserGame {
  BrowserGame(const SessionOptions& options, const Settings& settings, const Settings& remembered)
      : session(options), comforts(settings, remembered, kSaveFolder), host(session, comforts) {}
  Session session;
  Comforts comforts;
  GameHost host;
  BrowserPacer pacer;
};

void browserFrame(void* argument) {
  BrowserGame& b = *static_cast<BrowserGame*>(argument);
  platform::Event event;
  while (platform::pollEvent(event)) b.host.dispatch(event);
  for (int due = framesDue(b.pacer, platform::nowMs()); due > 0 && !b.host.quitRequested(); --due) {
    b.host.frameStep(b.pacer.frames.framesPerSecond);
    countFrame(b.pacer.frames);
  }
  const Game& game = b.session.game();
  platform::web::GameState shown;
  shown.mode = static_cast<int>(game.mode);
  shown.score = game.score;
  shown.shownScore = game.shownScore;
  shown.replaying = game.replaying;
  shown.menuCursor = game.menuCursor;
  shown.modeTicks = game.modeTicks;
  shown.playTicks = game.playTicks;
  platform::web::showGameState(shown);
  if (b.host.quitRequested()) {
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
  const bool watching = std::filesystem::exists(std::string(kWatchFolder) + "/replay.dat");
  SessionOptions options;
  options.dataFolder = kDataFolder;
  options.game.saveFolder = watching ? kWatchFolder : kSaveFolder;
  options.deferAudio = true;
  // Owned by the browser's loop from here on; it ends the game and frees it.
  auto* browserGame = new BrowserGame(options, remembered, remembered);
  if (watching) {
    // The watched run starts at once, chosen as a player chooses HISCORE REPLAY.
    for (long long tick = 1; tick <= 4; ++tick) browserGame->session.tick(TickCommand{replayChooserKeys(tick), false, 0, 0});
  }
  platform::web::runFrames(browserFrame, browserGame);
  return 0;
}
