// The program's entry: the command line and the remembered settings, the
// window with its context, then the main loop.
#include <cstdio>
#include <string>

#include "app/comforts.h"
#include "app/launch_options.h"
#include "app/main_loop.h"
#include "app/settings.h"
#include "app/window_icon.h"
#include "shared/view.h"
#include "platform/config_folder.h"
#include "platform/game_folders.h"
#include "platform/platform.h"
#include "platform/shown_errors.h"

int main(int argc, char** argv) {
  // Before the first line on stderr: a player without a terminal sees it too.
  platform::ShownErrors shownErrors;
  LaunchOptions launch;
  std::string error;
  if (!parseLaunchOptions(argc, argv, launch, error)) {
    std::fprintf(stderr, "morvandel: %s\n%s\n", error.c_str(), kLaunchUsage);
    return 2;
  }
  if (launch.help) {
    std::printf("%s\n", kLaunchUsage);
    return 0;
  }
  const std::string settingsFolder = platform::configFolder();
  std::string warning;
  const Settings remembered = loadSettings(settingsFolder, warning);
  if (!warning.empty()) std::fprintf(stderr, "morvandel: %s\n", warning.c_str());
  const Settings settings = withLaunchOptions(remembered, launch);

  // The title names the key that explains the game, for a newcomer who
  // finds no word of it on the title screen.
  platform::WindowRequest request{"Morvandel - F1: how to play", clientWidth, clientHeight, windowIconRgba()};
  request.scale = settings.scale;
  request.fullscreen = settings.fullscreen;
  if (!platform::openWindow(request, error)) {
    std::fprintf(stderr, "morvandel: cannot open the game window: %s\n", error.c_str());
    return 1;
  }
  // The command line's choices are the player's too: kept for the next start.
  Comforts comforts(settings, remembered, settingsFolder);
  comforts.remember();
  const platform::GameFolders folders = platform::gameFolders();
  SessionOptions options;
  options.dataFolder = folders.data;
  options.game.saveFolder = folders.save;
  options.game.createSaveFolder = folders.playerSaves;
  options.leagueSecretFolder = settingsFolder;
  options.keepRuns = true;
  runMainLoop(options, comforts);
  platform::closeWindow();
  shownErrors.closeWithTheGame();
  return 0;
}
