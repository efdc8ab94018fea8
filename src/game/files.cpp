#include "game/files.h"

// Placeholder bodies; the files arrive with the game rules.
void loadScores(Game& game) { game.replayExists = 0; }
void loadReplay(Game& game) {
  game.replay = std::make_unique<List<ReplayEvent>>();
}
void recordRun(Game&) {}
void saveReplay(Game&) {}
