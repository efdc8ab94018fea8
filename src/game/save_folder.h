// Saving a finished live run where the player's files live.
#pragma once

#include <string>

#include "game/game.h"

// Makes `folder` and any missing folders above it with mode 0700, as the XDG
// base directory rules ask of a program writing to the player's data home.
// An existing folder (or a link to one) is fine. False with the reason in
// `error` when it cannot be made or something else stands in its place.
bool makeSaveFolder(const std::string& folder, std::string& error);

// Records the finished run `run` (recordRun), making the save folder first
// when the game asks for it (`createSaveFolder`). When "score.dat" or
// "replay.dat" could not be written, one line on stderr names the file and
// why, the files already there stay as they are, the table in memory is
// read back from them (so that the title shows what they hold, with no new
// row) and the result is false. A run saved whose replay must wait for a
// later start says so on one stderr line, and the result is true.
bool recordFinishedRun(Game& game, const ScoreEntry& run);
