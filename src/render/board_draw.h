// The draws of the board pieces, their meshes and texture coordinates built
// here from each piece's kind, state and place. The caller has texturing,
// the vertex and texture-coordinate arrays and alpha blending on, and the
// panel sheet bound.
#pragma once

#include <cstdint>
#include <vector>

#include "board/pieces.h"
#include "shared/panel_sheet_layout.h"

class DrawStream;

// The meshes every piece shares: built once, read by every draw.
struct BoardMeshes {
  float square[4 * 3];      // the unit square, x and y from -1 to 1
  float halfSquare[4 * 3];  // the flap: the square's half from x = -1 to 0
  std::uint16_t outline[5];   // the square's corners in turn, closed
  std::uint16_t ring[24];     // the triangles between the ring's inner and outer squares
  float strips[kPanelSheetStrips][4 * 2];  // each strip of the panel sheet over the square

  BoardMeshes();
};

// The texture coordinates of strip `strip` of the panel sheet over the
// unit square, 2 per vertex.
void stripCoordinates(int strip, float uv[4 * 2]);

// The ring's 8 vertices (3 floats each): the square of half-width `inner`
// inside the one of half-width `outer`.
void ringShape(float vertices[8 * 3], float inner, float outer);

// The strip of the panel sheet a block shows and the colour of its ring
// (red, green, blue, alpha; all 0 for a kind the sheet has no colour for),
// both of the kind it was made with.
int blockStrip(const Block& block);
void blockColour(const Block& block, float colour[4]);

// The block's face, its glow after landing, and its clearing flash and ring.
void drawBlock(DrawStream& gl, const BoardMeshes& meshes, const Block& block);
// Every cell, then every cell's flap.
void drawPanels(DrawStream& gl, const BoardMeshes& meshes, const std::vector<Panel>& cells);
// Every block.
void drawBlocks(DrawStream& gl, const BoardMeshes& meshes, const std::vector<Block>& blocks);
