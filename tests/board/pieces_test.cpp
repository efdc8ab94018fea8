/*
 * Pins down the starting values and meshes of blocks, panels and their holders, and the way
 * growGrid builds and extends the grid. Mesh arrays hold three numbers per corner, so index 3 * n
 * is the x of corner n. The grid tests walk the panel list directly, because its order, column by
 * column from the top, is itself part of what is checked.
 */
#include <gtest/gtest.h>

#include "board/character.h"
#include "board/field.h"

namespace {

TEST(Pieces, DefaultsOfTheBoardPieces) {
  List<Panel> panel;
  EXPECT_EQ(panel.openRight, 1);
  EXPECT_EQ(panel.flapOpen, 1);
  EXPECT_FLOAT_EQ(panel.flapAngle, 90.0f);
  EXPECT_FLOAT_EQ(panel.scale, 1.0f);
  List<Block> block;
  EXPECT_EQ(block.state, BlockState::Active);
  EXPECT_EQ(block.panel, nullptr);
  EXPECT_EQ(block.group, nullptr);
  // Eight triangles, two for each side, join the inner corners 0-3 to the outer corners 4-7.
  // SetRing has to fill the corners in that order.
  const std::uint16_t ring[24] = {0, 4, 5, 0, 5, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
  for (int i = 0; i < 24; ++i) EXPECT_EQ(block.ringIndices[i], ring[i]);
}

TEST(Pieces, GridBuildIsTheUnitSquareWithAClosingIndex) {
  List<Block> block;
  block.build();
  ASSERT_EQ(block.vertexCount, 4);
  ASSERT_EQ(block.indexCount, 5);
  const float square[12] = {1, 1, 0, -1, 1, 0, -1, -1, 0, 1, -1, 0};
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(block.vertices[i], square[i]);
  // The fifth index returns to the first corner, so the outline closes without a repeated vertex.
  const std::uint16_t idx[5] = {0, 1, 2, 3, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(block.indices[i], idx[i]);
}

TEST(Pieces, SetKindColoursKnownKindsAndKeepsColourOtherwise) {
  List<Block> block;
  setKind(block, 2);
  EXPECT_FLOAT_EQ(block.colour[0], 0.9f);
  EXPECT_FLOAT_EQ(block.colour[1], 0.8f);
  EXPECT_FLOAT_EQ(block.colour[2], 0.2f);
  EXPECT_FLOAT_EQ(block.colour[3], 1.0f);
  // Kind 7 has no colour of its own: the kind is stored and the colour of kind 2 stays.
  setKind(block, 7);
  EXPECT_EQ(block.kind, 7);
  EXPECT_FLOAT_EQ(block.colour[0], 0.9f);
  EXPECT_FLOAT_EQ(block.colour[1], 0.8f);
}

TEST(Pieces, TextureStripsOfBlocksAndPanels) {
  List<Block> block;
  block.build();
  setKind(block, 1);
  setBlockTexture(block);  // kind 1 -> strip 4
  // The texture is nine strips wide and each edge is drawn in by 0.01 of a strip, so strip 4 runs
  // from 4.01 / 9 to 4.99 / 9.
  EXPECT_FLOAT_EQ(block.texCoords[0], 4.99f / 9);
  EXPECT_FLOAT_EQ(block.texCoords[2], 4.01f / 9);
  EXPECT_FLOAT_EQ(block.texCoords[5], 1.0f);
  block.bomb = 1;
  setBlockTexture(block);  // bombs -> strip 8
  EXPECT_FLOAT_EQ(block.texCoords[0], 8.99f / 9);

  PanelHolder holder;  // own mesh carries the flap bar strip
  // 2.99 / 9 and 2.01 / 9, so the flap bar uses strip 2.
  EXPECT_NEAR(holder.texCoords[0], 0.33222, 1e-5);
  EXPECT_NEAR(holder.texCoords[2], 0.22333, 1e-5);
  EXPECT_FLOAT_EQ(holder.flapMesh->vertices[0], 0.0f);
  EXPECT_FLOAT_EQ(holder.flapMesh->vertices[3], -1.0f);
}

TEST(Pieces, SetRingPlacesInnerAndOuterSquares) {
  List<Block> block;
  setRing(block, 0.5f, 2.0f);
  EXPECT_FLOAT_EQ(block.ringVertices[0], 0.5f);
  // Index 3 is the x of corner 1 and index 7 the y of corner 2. The outer square starts at index
  // 12, so index 22 is the y of corner 7.
  EXPECT_FLOAT_EQ(block.ringVertices[3], -0.5f);
  EXPECT_FLOAT_EQ(block.ringVertices[7], -0.5f);
  EXPECT_FLOAT_EQ(block.ringVertices[12], 2.0f);
  EXPECT_FLOAT_EQ(block.ringVertices[22], -2.0f);
}

TEST(Pieces, SlideInDecayReachesExactlyZeroAndStays) {
  List<Panel> panel;
  panel.offsetX = 25;
  int ticks = 0;
  // The tick limit keeps a decay that never reaches zero from hanging the test. Shrinking by a
  // share of the rest alone would only creep closer, so exact zero needs a final snap.
  while (panel.offsetX != 0 && ticks < 10000) {
    const float before = panel.offsetX;
    panel.update();
    EXPECT_LT(panel.offsetX, before);
    ++ticks;
  }
  EXPECT_EQ(panel.offsetX, 0.0f);
  EXPECT_LT(ticks, 200);
  panel.update();
  EXPECT_EQ(panel.offsetX, 0.0f);
}

TEST(Pieces, HoldersStartWithEmptyLists) {
  PanelHolder panels;
  BlockHolder blocks;
  ASSERT_TRUE(panels.head && blocks.head);
  EXPECT_TRUE(panels.head->isHead);
  EXPECT_EQ(panels.head->next, nullptr);
  EXPECT_EQ(blocks.head->next, nullptr);
  panels.update();  // calls nothing
}

TEST(FieldGrid, GrowOnEmptyGridMakesTwentyFourPanelsColumnByColumn) {
  Field field;
  PanelHolder panels;
  growGrid(field, panels, 4, 6);
  EXPECT_EQ(field.columns, 4);
  EXPECT_EQ(field.rows, 6);
  int n = 0;
  for (List<Panel>* p = panels.head->next.get(); p; p = p->next.get(), ++n) {
    EXPECT_EQ(p->column, n / 6);
    EXPECT_EQ(p->row, n % 6);
    EXPECT_EQ(p->hasFlap, p->row == 0 ? 1 : 0);
    EXPECT_EQ(p->openBelow, p->row == 5 ? 0 : 1);
    // Each further column starts 5 units farther out, so column 3 starts at 40 and the columns
    // slide in staggered.
    EXPECT_FLOAT_EQ(p->offsetX, static_cast<float>(25 + 5 * p->column));
    EXPECT_FLOAT_EQ(p->texCoords[2], (p->row == 0 ? 0.01f : 1.01f) / 9);
  }
  EXPECT_EQ(n, 24);
  List<Panel>* corner = findPanel(panels, 3, 5);
  ASSERT_NE(corner, nullptr);
  EXPECT_FLOAT_EQ(corner->x, 6.0f);
  EXPECT_FLOAT_EQ(corner->y, -10.0f);
  EXPECT_FLOAT_EQ(corner->offsetX, 40.0f);
}

TEST(FieldGrid, GrowByOneColumnAppendsAndResetsOldFloors) {
  Field field;
  PanelHolder panels;
  growGrid(field, panels, 4, 6);
  for (List<Panel>* p = panels.head->next.get(); p; p = p->next.get()) {
    p->offsetX = 0;
    p->openBelow = 0;  // as if flaps and stacks had closed every floor
    p->flapAngle = 30;
  }
  // The arguments are amounts to add, not a new size: one more column and no more rows turn 4 x 6
  // into 5 x 6.
  growGrid(field, panels, 1, 0);
  EXPECT_EQ(field.columns, 5);
  int n = 0;
  for (List<Panel>* p = panels.head->next.get(); p; p = p->next.get(), ++n) {
    if (n < 24) {
      EXPECT_LT(p->column, 4);
      EXPECT_FLOAT_EQ(p->offsetX, 0.0f);   // old panels keep their place
      EXPECT_FLOAT_EQ(p->flapAngle, 30.0f);
    } else {
      EXPECT_EQ(p->column, 4);
      // The stagger counts from the first new column, so column 4 starts at 25 and not at 45.
      EXPECT_FLOAT_EQ(p->offsetX, 25.0f);
    }
    // Floors are reset on every panel, old ones included, while offsets and flap angles of old
    // panels survive. A floor closed during play is open again after growing, except in the bottom
    // row.
    EXPECT_EQ(p->openBelow, p->row == 5 ? 0 : 1);
  }
  EXPECT_EQ(n, 30);
}

TEST(FieldGrid, GrowByNothingChangesNothing) {
  Field field;
  PanelHolder panels;
  growGrid(field, panels, 4, 6);
  for (List<Panel>* p = panels.head->next.get(); p; p = p->next.get()) p->offsetX = 3;
  growGrid(field, panels, 0, 0);
  int n = 0;
  for (List<Panel>* p = panels.head->next.get(); p; p = p->next.get(), ++n) EXPECT_FLOAT_EQ(p->offsetX, 3.0f);
  EXPECT_EQ(n, 24);
}

TEST(FieldGrid, StartingPace) {
  Field field;
  EXPECT_FLOAT_EQ(field.zoom, 0.1f);
  EXPECT_FLOAT_EQ(field.slideSpeed, 1.0f / 12);
  EXPECT_EQ(field.fallSteps, 24);
  // This is 2 / (24 * 25), the gravity that makes a fall from rest cover 1 unit in the 24 fall
  // steps. Changing one of the two values without the other breaks that match.
  EXPECT_FLOAT_EQ(field.gravity, 2.0f / 600);
  EXPECT_FLOAT_EQ(field.spawnInterval, 120.0f);
}

}  // namespace
