// The hiscore table "score.dat" and the replay "replay.dat" in the program folder.
#pragma once

#include "game/game.h"

void loadScores(Game& game);
void loadReplay(Game& game);
// Both return false when a file that was due could not be written.
bool recordRun(Game& game);
bool saveReplay(Game& game);
