// Where the pause menu's rows stand, for the renderer that draws them and
// the pointer that marks them.
#pragma once

#include "shared/view.h"

// The rows of the pause menu, top first; 0 is none.
enum class PauseMenuRow : int { None = 0, Continue = 1, EndRun = 2 };
constexpr int kPauseMenuRows = 2;

// View y of the centre of row `row` (1 or 2); the glyphs are 0.08 high.
constexpr float pauseMenuRowY(int row) { return row == 1 ? -0.12f : -0.27f; }

// The row under client pixel (x, y) of the 640 x 480 picture: within 0.6
// view units of the centre line across, 0.075 up or down, as the title's rows.
inline PauseMenuRow pauseMenuRowAt(int x, int y) {
  const double half = clientWidth * 0.5;
  const double viewX = (x - half) / half;
  const double viewY = (clientHeight * 0.5 - y) / half;
  if (viewX <= -0.6 || viewX >= 0.6) return PauseMenuRow::None;
  for (int row = 1; row <= kPauseMenuRows; ++row) {
    const double dy = viewY - static_cast<double>(pauseMenuRowY(row));
    if (dy > -0.075 && dy < 0.075) return static_cast<PauseMenuRow>(row);
  }
  return PauseMenuRow::None;
}
