// The hiscore table "score.dat" and the replay "replay.dat" in the program folder.
#pragma once

#include "game/game.h"

void loadScores(Game& game);
void loadReplay(Game& game);
void recordRun(Game& game);
void saveReplay(Game& game);
