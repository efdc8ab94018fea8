// The draw operations of the board pieces (fixed-function GL, client arrays).
#include "board/character.h"

// Placeholder bodies; drawing arrives with the renderer.
void Grid::draw() {}
void Panel::draw() {}
void Block::draw() {}
void PanelHolder::draw() {}
void BlockHolder::draw() {}
