// The game's side of drawing: the frame record filled from the game.
#pragma once

#include "game/game.h"
#include "render/frame.h"

// What the picture of this moment shows, as far as the game knows it: the
// caller adds what it knows itself (the frame's level-up, the frame rate,
// a pause). The record holds its own copy of the board.
Frame frameOf(const Game& game);
