// Spawning and level progression (Play only).
#pragma once

#include "game/game.h"

void trySpawn(Game& game);
void tryLevelUp(Game& game);
