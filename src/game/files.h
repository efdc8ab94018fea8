// The hiscore table "score.dat" and the replay "replay.dat" in the save folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"

// The rows "score.dat" keeps, best first: a run placed below them is in no table.
constexpr int kScoreFileEntries = 10;

// The file a save could not write, and why (the system's words).
struct SaveFailure {
  std::string file;    // full path
  std::string reason;
  // The run is saved all the same: only its replay waits, as "<file>.tmp",
  // for a later start to put it in place of `file`.
  bool replayWaits = false;
};

// Whether a run can end with `score` points at `level`: never negative, a
// whole number of score units, at a level from 1 to the highest reachable.
bool scoreRowCanBeReal(std::int32_t score, std::int32_t level);

// Reads the hiscore table from the save folder into `scores` (a missing or
// short file gives fewer rows; one that cannot be read gives none and one
// line on stderr) and notes whether a replay of its first row is there,
// once a save that a kill interrupted is finished or undone. A table with
// rows no run can produce is kept beside as "score.dat.damaged" (numbered
// ".damaged.2" and on when that name is taken; one line on stderr) and
// rewritten with the rows that can be real; when its first row goes, the
// replay is set aside the same way ("replay.dat.damaged").
void loadScores(Game& game);
// Replaces `replay` with the events of "replay.dat" (none when it is
// missing, or while a newer replay waits to replace it), cursor unset.
void loadReplay(Game& game);
// The bytes "replay.dat" holds for the run in `game.replay`.
std::vector<unsigned char> replayFileBytes(const Game& game);
// The bytes of a replay file holding `replay` (its head, event 0, aside).
std::vector<unsigned char> replayFileBytes(const std::vector<ReplayEvent>& replay);
// Appends to `replay` the events of the replay file `path` (whole records,
// at most as many as a replay can hold); nothing when it cannot be opened.
void readReplayFile(const std::string& path, std::vector<ReplayEvent>& replay);

// Puts the finished run `run` into the table as it is on disk now (newRank
// is its place) and saves the table, and the run's replay too when the run
// takes first place. False when the run could not be saved (a file could
// not be read or written, or another program kept the folder locked past
// platform::kFolderLockWaitMilliseconds); `failure`, when given, then names
// the file and the reason. True with failure->replayWaits when the table
// holds the run but its replay could not yet replace the old one.
bool recordRun(Game& game, const ScoreEntry& run, SaveFailure* failure = nullptr);
