/*
 * Fills one crowded board by hand and owns the session it belongs to. The constructor makes a
 * temporary save folder, starts a session that saves there and fills its game; rebuild() resets
 * and fills that same game again. When no folder can be made the session stays null and the reason
 * is kept, so callers check game() before they call tick() or rebuild().
 */
#include "busy_board.h"

#include <cstdlib>
#include <filesystem>

#include "board/field.h"
#include "game/input.h"
#include "game/spawning.h"
#include "platform/platform.h"

namespace {

void placeBlock(Game& game, int column, int row, int kind) {
  Block b;
  b.kind = kind;
  b.colourKind = kind;
  b.scale = game.board.field.cellSize;
  b.column = column;
  b.row = row;
  b.x = static_cast<float>(2.0 * column * b.scale);
  b.y = static_cast<float>(-2.0 * row * b.scale);
  b.inCell = cellAt(game.board, column, row) != nullptr;
  b.airborne = row > 0;  // lands on the first tick, which links the groups
  game.board.blocks.push_back(b);
}

void buildBusyBoard(Game& game) {
  resetRun(game);
  game.mode = GameMode::Play;
  for (int level = 0; level < 21; ++level) {
    // Raising the count to the threshold makes a level due on each pass. The field is read only
    // after all 21.
    game.cleared = game.nextLevelAt;
    TickOutput ignored;
    tryLevelUp(game, ignored);
  }
  for (Panel& p : game.board.cells) p.offsetX = 0;
  game.playTicks = 100;
  game.nextSpawnTick = 100;
  const Field& f = game.board.field;
  // No two neighbours alike, except a group of three in the bottom row that
  // starts the chain; the blocks above it fall and may join more groups.
  for (int row = 1; row < f.rows; ++row) {
    for (int column = 0; column < f.columns; ++column) {
      const int kind = row == f.rows - 1 && column < 3 ? 2 : (column + 2 * row) % 5;
      placeBlock(game, column, row, kind);
    }
  }
  // Adding 10 keeps the remainder from going negative left of column 0: column -9 gives kind 1.
  for (int column = f.columns - 1; column >= -9; --column) placeBlock(game, column, 0, (column + 10) % 5);
}

}  // namespace

BusyBoardGame::BusyBoardGame(bool withRenderer) {
  saveFolder_ = (std::filesystem::temp_directory_path() / "morvandel-bench-XXXXXX").string();
  if (!mkdtemp(saveFolder_.data())) {
    saveFolder_.clear();
    error_ = "no temporary folder";
    return;
  }
  SessionOptions options;
  options.withRenderer = withRenderer;
  options.dataFolder = platform::programFolder();
  options.game.saveFolder = saveFolder_;
  session_ = std::make_unique<Session>(options);
  buildBusyBoard(session_->game());
}

BusyBoardGame::~BusyBoardGame() {
  // The session ends before its folder is removed; the error code keeps a failed removal from
  // throwing.
  session_.reset();
  std::error_code ec;
  if (!saveFolder_.empty()) std::filesystem::remove_all(saveFolder_, ec);
}

void BusyBoardGame::rebuild() { buildBusyBoard(session_->game()); }
