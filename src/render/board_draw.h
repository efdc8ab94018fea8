// The draws of the board pieces. The caller has texturing, the vertex and
// texture-coordinate arrays and alpha blending on, and the panel sheet bound.
#pragma once

#include "board/character.h"

class DrawStream;

// The block's face, its glow after landing, and its clearing flash and ring.
void drawBlock(DrawStream& gl, const Block& block);
// Every panel, then every panel's flap.
void drawPanels(DrawStream& gl, const PanelHolder& panels);
// Every block.
void drawBlocks(DrawStream& gl, const BlockHolder& blocks);
