// The first piece of each cell, in list order, for one pass over a board
// that does not change meanwhile: neighbour look-ups without walking the
// list. Cells outside the table fall back to the walk, so the answer is
// always what a walk would find.
#pragma once

#include <array>

#include "board/list.h"

template <class Piece, class Holder>
class CellIndex {
 public:
  // `walk(holder, column, row)` is the look-up the index stands in for.
  using Walk = List<Piece>* (*)(Holder&, int, int);

  CellIndex(Holder& holder, List<Piece>* first, Walk walk) : holder_(holder), walk_(walk) {
    for (List<Piece>* p = first; p; p = p->next.get()) {
      if (inside(p->column, p->row) && !cells_[index(p->column, p->row)]) cells_[index(p->column, p->row)] = p;
    }
  }
  List<Piece>* at(int column, int row) const {
    return inside(column, row) ? cells_[index(column, row)] : walk_(holder_, column, row);
  }

 private:
  static constexpr int kSide = 16;  // columns and rows the table covers (the board has at most 8 x 6)
  static bool inside(int column, int row) { return column >= 0 && column < kSide && row >= 0 && row < kSide; }
  static int index(int column, int row) { return row * kSide + column; }
  Holder& holder_;
  Walk walk_;
  std::array<List<Piece>*, kSide * kSide> cells_{};
};
