/*
 * Looks up cells by column and row and enlarges the grid in place. growGrid visits each cell of
 * the new size, keeps the panel already there or appends one, then refreshes its texture and
 * floor.
 */
#include "board/field.h"

List<Panel>* findPanel(PanelHolder& panels, int column, int row) {
  for (List<Panel>* p = panels.head->next.get(); p; p = p->next.get()) {
    if (p->column == column && p->row == row) return p;
  }
  return nullptr;
}

void growGrid(Field& field, PanelHolder& panels, int addColumns, int addRows) {
  const int c0 = field.columns;
  const int r0 = field.rows;
  const int columns = c0 + addColumns;
  const int rows = r0 + addRows;
  List<Panel>* last = panels.head.get();
  while (last->next) last = last->next.get();

  for (int c = 0; c < columns; ++c) {
    for (int r = 0; r < rows; ++r) {
      List<Panel>* panel = nullptr;
      if (c < c0 && r < r0) {
        panel = findPanel(panels, c, r);
      }
      if (!panel) {
        panel = last->append();
        last = panel;
        panel->build();
        panel->row = r;
        panel->column = c;
        panel->scale = field.cellSize;
        panel->x = static_cast<float>(static_cast<double>(c) * panel->scale * 2);
        panel->y = static_cast<float>(-static_cast<double>(r) * panel->scale * 2);
        panel->z = 0;
      }
      setPanelTexture(*panel);
      if (c >= c0) {
        // The first new column starts 25 units to the right and the second 30; Panel::update then
        // brings them in.
        panel->offsetX = static_cast<float>((c - c0) * 5 + 25);
        panel->offsetY = 0;
        panel->offsetZ = 0;
      }
      // Rewritten for old cells too: growing from 5 to 6 rows opens row 4, the former bottom, and
      // closes row 5.
      panel->openBelow = (r == rows - 1) ? 0 : 1;
      if (r == 0) panel->hasFlap = 1;
    }
  }
  field.columns = columns;
  field.rows = rows;
}
