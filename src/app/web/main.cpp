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
#include "platform/save_files.h"
#include "platform/web.h"

namespace {

// The page preloads the data here and mounts the player's lasting storage
// (IndexedDB) for the saves and the settings.
constexpr const char* kDataFolder = "/game";
constexpr const char* kSaveFolder = "/saves";
// A replay the page was asked to show (?replay=URL) is fetched here, a
// folder in memory: watching it touches none of the player's saves.
constexpr const char* kWatchFolder = "/watch";

// The settings the page starts with: what the player chose, except that a
// page can enter fullscreen only in answer to a key or a click (so it
// starts in the window), and that a first visit shows the picture as large
// as the browser's window allows.
Settings startingSettings(const Settings& remembered, bool chosenBefore) {
  Settings settings = remembered;
  settings.fullscreen = false;
  if (!chosenBefore) settings.scale = kMaxScale;
  // A page the league serves knows its league: the player still turns it on.
  if (settings.leagueUrl.empty()) settings.leagueUrl = platform::web::servingLeague();
  return settings;
}

struct BrowserGame {
  BrowserGame(const SessionOptions& options, const Settings& settings, const Settings& remembered)
      : session(options), comforts(settings, remembered, kSaveFolder), host(session, comforts) {}
  Session session;
  Comforts comforts;
  GameHost host;
  BrowserPacer pacer;
};

// The game from its start, with the saves and the settings as they are now.
// Its sounds load after its first picture, or at once (`audioAtOnce`) while
// a game before it still holds the browser's audio: a page cannot give an
// audio context back, so one context serves every game of the page.
std::unique_ptr<BrowserGame> startGame(bool audioAtOnce) {
  std::string warning;
  const bool chosenBefore = platform::isRegularFile(std::string(kSaveFolder) + "/" + kSettingsFileName);
  const Settings remembered = loadSettings(kSaveFolder, warning);
  if (!warning.empty()) std::fprintf(stderr, "morvandel: %s\n", warning.c_str());
  const Settings settings = startingSettings(remembered, chosenBefore);
  platform::setWindowScale(settings.scale);
  // A page asked to show a run (?replay=URL) plays it from its own folder
  // each time the game starts, so the player's saves are never touched.
  const bool watching = std::filesystem::exists(std::string(kWatchFolder) + "/replay.dat");
  SessionOptions options;
  options.dataFolder = kDataFolder;
  options.game.saveFolder = watching ? kWatchFolder : kSaveFolder;
  options.deferAudio = !audioAtOnce;
  // A watched run is no run of the player's: nothing goes to the league.
  if (!watching) options.leagueSecretFolder = kSaveFolder;
  options.keepRuns = !watching;
  auto game = std::make_unique<BrowserGame>(options, settings, remembered);
  if (watching) {
    // The watched run starts at once, chosen as a player chooses HISCORE REPLAY.
    for (long long tick = 1; tick <= 4; ++tick) game->session.tick(TickCommand{replayChooserKeys(tick), false, 0, 0});
  }
  return game;
}

// What the browser's loop calls: the game, which a quit starts afresh.
struct BrowserPage {
  std::unique_ptr<BrowserGame> game;
};

void showState(const BrowserGame& b) {
  const Game& game = b.session.game();
  platform::web::GameState shown;
  shown.mode = static_cast<int>(game.mode);
  shown.score = game.score;
  shown.shownScore = game.shownScore;
  shown.replaying = game.replaying != 0;
  shown.menuCursor = game.menuCursor;
  shown.modeTicks = game.modeTicks;
  shown.playTicks = game.playTicks;
  const Settings& settings = b.comforts.settings();
  shown.muted = settings.muted;
  shown.fullscreen = settings.fullscreen;
  shown.scale = settings.scale;
  platform::web::showGameState(shown);
}

void browserFrame(void* argument) {
  BrowserPage& page = *static_cast<BrowserPage*>(argument);
  BrowserGame& b = *page.game;
  platform::Event event;
  while (platform::pollEvent(event)) b.host.dispatch(event);
  for (int due = framesDue(b.pacer, platform::nowMs()); due > 0 && !b.host.quitRequested(); --due) {
    b.host.frameStep(b.pacer.frames.framesPerSecond);
    countFrame(b.pacer.frames);
  }
  if (b.host.quitRequested()) {
    // A page has no program to end, and a player who leaves it closes the
    // tab: END GAME and Esc at the title begin the game again, out of
    // fullscreen, as a reload would without the wait.
    if (b.comforts.settings().fullscreen) platform::setFullscreen(false);
    page.game = startGame(true);
  }
  showState(*page.game);
}

// The tab closed or left in the middle of a run: it waits for the next visit.
void pageHidden(void* argument) { static_cast<BrowserPage*>(argument)->game->session.keepRunCutShort(); }

}  // namespace

int main() {
  platform::WindowRequest request{"Morvandel", clientWidth, clientHeight, nullptr};
  std::string error;
  if (!platform::openWindow(request, error)) {
    platform::messageBox(error.c_str(), "Morvandel cannot start");
    return 1;
  }
  // Owned by the browser's loop from here on, which runs as long as the page.
  auto* page = new BrowserPage{startGame(false)};
  platform::onSystemEnding(pageHidden, page);
  platform::web::runFrames(browserFrame, page);
  return 0;
}
