// Loads "replay.dat" from FOLDER into a game, as choosing HISCORE REPLAY
// does, and prints how many events it holds: a whole process to time and
// whose peak memory to read (farm-bench), for replays of any length.
//
//   replay-load FOLDER
#include <cstdio>
#include <memory>

#include "game/files.h"
#include "game/game.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: replay-load FOLDER\n");
    return 2;
  }
  GameOptions options;
  options.saveFolder = argv[1];
  std::unique_ptr<Game> game = createGame(options);
  loadReplay(*game);
  std::printf("%zu events\n", game->replay.size() - 1);
  return 0;
}
