// Chain groups, the sweep and scoring (every mode).
#pragma once

#include "game/game.h"

void scoreChains(Game& game);
