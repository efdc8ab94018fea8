// Where the game reads its data and keeps the player's saves, found from
// where the program runs.
//
// The data: beside the program when it holds img/ or snd/ (the build
// folder, an unpacked folder), else the installed tree's
// <prefix>/share/games/morvandel, found relative to the program so that a
// copied tree still runs. The saves, "score.dat" and "replay.dat", go to the
// player's own $XDG_DATA_HOME/morvandel wherever the data is: a table kept
// in the build folder would go with `make clean`.
#pragma once

#include <string>

namespace platform {

struct GameFolders {
  std::string data;         // holds img/ and snd/; no trailing separator
  std::string save;         // holds "score.dat" and "replay.dat"
  bool installed = false;   // true: `data` is the installed tree's
  bool playerSaves = false;  // true: `save` is the player's folder, made on the first save
};

// `programFolder` is the folder of the running executable. `xdgDataHome`
// and `home` are the environment's values (null when unset); they are
// outside input: only an absolute XDG_DATA_HOME counts, as the XDG base
// directory rules say, else an absolute HOME's .local/share. With neither,
// the game saves beside the program (and says so when that fails).
GameFolders findGameFolders(const std::string& programFolder, const char* xdgDataHome, const char* home);

// The same for this process: programFolder(), its environment, and the
// password database's home when HOME is unusable.
GameFolders gameFolders();

}  // namespace platform
