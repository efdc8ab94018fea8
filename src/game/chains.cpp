#include "game/chains.h"

// Placeholder body; scoring arrives with the game rules.
void scoreChains(Game&) {}
