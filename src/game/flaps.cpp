#include "game/flaps.h"

// Placeholder bodies; flaps and heat arrive with the game rules.
void flapAction(Game&, int) {}
void closeFlaps(Game&) {}
void openFlaps(Game&) {}
void updateFloors(Game&) {}
