// Where the window's own words stand over the picture, in view units (x -1
// to 1, y 0.75 at the top to -0.75), so that the drawing and the checks of
// what they may cover read one place.
#pragma once

#include <string>

#include "board/board.h"

// A rectangle of the view: left < right, top > bottom.
struct ViewBox {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

// True when the two rectangles share more than an edge.
bool overlaps(const ViewBox& a, const ViewBox& b);

// What the board's play covers: the lift's lane, the whole height of the
// view (blocks rise through it from below), and the grid of cells with the
// heat gauge left of it.
struct BoardPlay {
  ViewBox lift;
  ViewBox grid;
};
BoardPlay boardPlay(const Board& board);

// The first-run prompt: two centred lines under the board, above the title's
// bottom hint, naming the action's key (`actionKey`, a shown name).
struct TeachingPrompt {
  std::string lines[2];
  float glyph = 0;        // glyph width and height, view units
  float centreX = 0;      // the lines' centre across
  float lineY[2] = {};    // each line's centre up and down
  ViewBox box;            // the backing behind both lines
};
TeachingPrompt teachingPrompt(const std::string& actionKey);

// GAME OVER's line that says how to go back: centred at y, its glyph size
// fitted to the view.
struct CentredLine {
  std::string text;
  float glyph = 0;
  float y = 0;
};
CentredLine titleKeyLine(const std::string& actionKey);
// "NEW RECORD" with the place (0 first) the run took.
CentredLine recordLine(int rank);
