// The last live run's replay, "last_run.dat" in the save folder, in the
// format of "replay.dat": the player's game keeps it so that the last run
// can be watched as well as the best (LAST RUN REPLAY on the title).
#pragma once

#include <string>

#include "game/game.h"

constexpr const char* kLastRunFileName = "last_run.dat";

// Writes game.replay (the run that just ended) as the last run's replay,
// replacing the one before in one step (a whole temporary file, then the
// rename, under the folder's lock). False with the reason in `error`: the
// old file then stays as it was.
bool saveLastRun(const Game& game, std::string& error);
// Whether a last run's replay is in the save folder.
bool lastRunSaved(const Game& game);
// Replaces game.replay with the last run's events behind the head (none
// when the file is missing), cursor unset.
void loadLastRun(Game& game);
