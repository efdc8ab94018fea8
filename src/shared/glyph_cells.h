// Where each character sits on the font sheet, as both the game and the
// asset generator know it: 8 x 8 cells, counted along the rows.
#pragma once

// The sheet's cells per row and rows.
constexpr int kFontSheetCells = 8;

// The cell (column + 8 * row) that shows `c`: A..Z from cell 0, 0..9 from
// 26, then a few marks; every other byte shows the blank cell (7, 4).
constexpr int glyphCellIndex(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= '0' && c <= '9') return 26 + (c - '0');
  switch (c) {
    case '!': return 4 * 8 + 4;
    case '?': return 4 * 8 + 5;
    case '.': return 5 * 8 + 0;
    case ':': return 5 * 8 + 1;
    case '\'': return 5 * 8 + 2;
    case '"': return 5 * 8 + 3;
    case '-': return 5 * 8 + 4;  // drawn as the up/down arrows
    case '+': return 5 * 8 + 5;
    case '[': return 5 * 8 + 6;
    case ']': return 5 * 8 + 7;
    case '/': return 6 * 8 + 0;
    case '<': return 6 * 8 + 1;
    case '>': return 6 * 8 + 2;  // the menu cursor
    case '~': return 6 * 8 + 3;  // the action key
    default: return 4 * 8 + 7;
  }
}

// Whether the font has a glyph of its own for `c` (a space draws the blank
// cell on purpose): the characters a player's name may hold.
constexpr bool fontDrawsCharacter(char c) {
  return c == ' ' || glyphCellIndex(c) != 4 * 8 + 7;
}
