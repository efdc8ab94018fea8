// The hiscore table "score.dat" and the replay "replay.dat" in the program folder.
#pragma once

#include <string>

#include "game/game.h"

// The file a save could not write, and why (the system's words).
struct SaveFailure {
  std::string file;    // full path
  std::string reason;
};

// Reads the hiscore table from the save folder into `scores` (a missing or
// short file gives fewer rows) and notes whether a replay file is there,
// once a save that a kill interrupted is finished or undone.
void loadScores(Game& game);
// Replaces `replay` with the events of "replay.dat" (none when it is
// missing), cursor unset.
void loadReplay(Game& game);
// Puts the finished run into the table as it is on disk now (newRank is its
// place) and saves the table, and the replay too when the run is first or
// no replay exists. False when a file that was due could not be written;
// `failure`, when given, then names that file and the reason.
bool recordRun(Game& game, SaveFailure* failure = nullptr);
