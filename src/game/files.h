// The hiscore table "score.dat" and the replay "replay.dat" in the save folder.
#pragma once

#include <cstdint>
#include <string>

#include "game/game.h"

// The file a save could not write, and why (the system's words).
struct SaveFailure {
  std::string file;    // full path
  std::string reason;
};

// Whether a run can end with `score` points at `level`: never negative, a
// whole number of score units, at a level from 1 to the highest reachable.
bool scoreRowCanBeReal(std::int32_t score, std::int32_t level);

// Reads the hiscore table from the save folder into `scores` (a missing or
// short file gives fewer rows) and notes whether a replay file is there,
// once a save that a kill interrupted is finished or undone. A table with
// rows no run can produce is kept beside as "score.dat.damaged" (one line
// on stderr) and rewritten with the rows that can be real.
void loadScores(Game& game);
// Replaces `replay` with the events of "replay.dat" (none when it is
// missing), cursor unset.
void loadReplay(Game& game);
// Puts the finished run `run` into the table as it is on disk now (newRank
// is its place) and saves the table, and the run's replay too when the run
// is first or no replay exists. False when a file that was due could not be
// written; `failure`, when given, then names that file and the reason.
bool recordRun(Game& game, const ScoreEntry& run, SaveFailure* failure = nullptr);
