// The drawable object and the board pieces.
//
// Every drawable class has the same four virtual operations in the same slot
// order (create, build, update, draw) and no virtual destructor: complete
// objects are always destroyed through their own type (list nodes and
// holders are final).
#pragma once

#include <cstdint>
#include <memory>

#include "board/chain_group.h"
#include "board/list.h"
#include "shared/panel_sheet_layout.h"

class Character {
 public:
  // Position and velocity in board units (velocity per tick).
  float x = 0, y = 0, z = 0;
  float vx = 0, vy = 0, vz = 0;
  float scale = 1.0f;  // uniform draw scale; a cell's half-width for board pieces

  int vertexCount = 0;
  int indexCount = 0;
  std::unique_ptr<float[]> vertices;        // 3 per vertex
  std::unique_ptr<float[]> texCoords;       // 2 per vertex
  std::unique_ptr<float[]> colours;         // 4 per vertex (renderer meshes only)
  std::unique_ptr<std::uint16_t[]> indices;

  Character() = default;
  Character(const Character&) = delete;
  Character& operator=(const Character&) = delete;

  // Stores the counts and allocates the four arrays for them (zeroed).
  virtual void create(int vertexCount, int indexCount);
  // Allocates the four arrays for the counts already stored.
  virtual void build();
  virtual void update();
  // Keeps the fourth slot; draws nothing. The renderer draws the board
  // pieces (render/board_draw.h), so the board needs no graphics.
  virtual void draw() const;

 protected:
  ~Character() = default;
  friend struct std::default_delete<Character>;
};

// An object that sits on a cell of the board.
class Grid : public virtual Character {
 public:
  int column = 0;  // centre at x = 2 * column * cellSize
  int row = 0;     // counted downward from the top row 0; centre at y = -2 * row * cellSize

  void build() override;  // the unit square: 4 vertices, indices 0 1 2 3 0

 protected:
  ~Grid() = default;
};

// One cell of the playing grid.
class Panel : public Grid {
 public:
  float offsetX = 0, offsetY = 0, offsetZ = 0;  // draw offset; offsetX is the slide-in of a new column
  int openBelow = 0;   // 1: no floor, blocks fall through the cell
  int openRight = 1;   // 1: blocks may pass the cell centre towards the right
  int hasFlap = 0;     // 1 for the cells of the top row
  int flapOpen = 1;    // 1 while the flap is released
  float flapAngle = 90.0f;  // degrees: 90 hanging open, 0 flat (closed)

  void update() override;  // slide-in decay of offsetX

 protected:
  ~Panel() = default;
};

enum class BlockState : int { Active = 0, Gone = 1, Clearing = 2 };

// One piece that travels, falls, stacks and clears.
class Block : public Grid {
 public:
  float colour[4] = {0, 0, 0, 0};
  float ringVertices[8 * 3] = {};
  std::uint16_t ringIndices[24] = {0, 4, 5, 0, 5, 1, 1, 5, 6, 1, 6, 2,
                                   2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
  List<Panel>* panel = nullptr;  // the panel whose cell holds the centre; not owned
  int airborne = 0;
  int visited = 0;   // mark of the matching flood fill
  int landed = 0;    // 1 only on the tick the block came to rest
  int kind = 0;      // colour kind 0 .. kKindCount - 1
  BlockState state = BlockState::Active;
  int bomb = 0;
  int bombHit = 0;   // a bomb blast started the clearing
  int timer = 0;     // ticks; restarts at creation, landing and clearing
  ChainGroup* group = nullptr;  // not owned

 protected:
  ~Block() = default;
};


// Fills the 4 texture coordinates of a unit square with strip `strip`.
void setStripTexture(float* texCoords, int strip);
void setPanelTexture(Panel& panel);
void setBlockTexture(Block& block);
void setKind(Block& block, int kind);
void setRing(Block& block, float inner, float outer);
// The ring's 8 vertices (3 floats each): the square of half-width `inner`
// inside the one of half-width `outer`.
void ringShape(float* vertices, float inner, float outer);

// Owner of the panel list and of the mesh every flap shares.
class PanelHolder final : public Character {
 public:
  List<Panel>* cursor = nullptr;          // loop variable of the holder's walks
  std::unique_ptr<Character> flapMesh;    // the half square drawn for every flap
  std::unique_ptr<List<Panel>> head;      // the panel list

  PanelHolder();
  ~PanelHolder();

  void build() override;
  void update() override;
};

// Owner of the block list.
class BlockHolder final : public Character {
 public:
  List<Block>* cursor = nullptr;
  std::unique_ptr<List<Block>> head;

  BlockHolder();
  ~BlockHolder();

  void build() override;
};

// A plain Character used as a mesh holder (renderer meshes, the flap mesh).
std::unique_ptr<Character> makeCharacter();
