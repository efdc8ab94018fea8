// The program's entry: the window with its context, then the main loop.
#include <cstdio>
#include <string>

#include "app/main_loop.h"
#include "app/window_icon.h"
#include "game/shell.h"
#include "platform/game_folders.h"
#include "platform/platform.h"

int main() {
  std::string error;
  const platform::WindowRequest request{"Morvandel", clientWidth, clientHeight, windowIconRgba()};
  if (!platform::openWindow(request, error)) {
    std::fprintf(stderr, "morvandel: cannot open the game window: %s\n", error.c_str());
    return 1;
  }
  const platform::GameFolders folders = platform::gameFolders();
  GameOptions options;
  options.dataFolder = folders.data;
  options.saveFolder = folders.save;
  options.createSaveFolder = folders.installed;
  runMainLoop(options);
  platform::closeWindow();
  return 0;
}
