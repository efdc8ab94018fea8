#include "game/spawning.h"

// Placeholder bodies; spawning arrives with the game rules.
void trySpawn(Game&) {}
void tryLevelUp(Game&) {}
