/*
 * Builds the vertex, index and texture data that the draw code uses for panels, blocks and flaps,
 * and advances the slide-in of new panels. The derived build() methods set their counts first, let
 * Character::build() allocate arrays of that size, then fill them. The holders run build() in
 * their constructors, so the shared mesh is ready before the list exists.
 */
#include "board/character.h"

namespace {

// Corners run top right, top left, bottom left, bottom right; setStripTexture lists its
// coordinates in the same order.
constexpr float kUnitSquare[12] = {1, 1, 0, -1, 1, 0, -1, -1, 0, 1, -1, 0};
constexpr std::uint16_t kOutlineIndices[5] = {0, 1, 2, 3, 0};

void fillUnitSquare(Character& mesh) {
  for (int i = 0; i < 12; ++i) mesh.vertices[i] = kUnitSquare[i];
  for (int i = 0; i < 5; ++i) mesh.indices[i] = kOutlineIndices[i];
}

}  // namespace

// build() is virtual: on a Grid the override replaces the given counts with 4 and 5.
void Character::create(int vertices_, int indices_) {
  vertexCount = vertices_;
  indexCount = indices_;
  build();
}

// Building again frees the previous arrays, so pointers taken from them earlier become invalid.
void Character::build() {
  vertices = std::make_unique<float[]>(3 * static_cast<std::size_t>(vertexCount));
  texCoords = std::make_unique<float[]>(2 * static_cast<std::size_t>(vertexCount));
  colours = std::make_unique<float[]>(4 * static_cast<std::size_t>(vertexCount));
  indices = std::make_unique<std::uint16_t[]>(static_cast<std::size_t>(indexCount));
}

void Character::update() {}
void Character::draw() const {}

void Grid::build() {
  vertexCount = 4;
  indexCount = 5;
  Character::build();
  fillUnitSquare(*this);
}

void Panel::update() {
  // Decays towards 0 and stops exactly there: the new column glides in.
  offsetX = static_cast<float>(static_cast<double>(offsetX) * 0.96f - 0.05f);
  // From 25 the first step gives 23.95; near 0 the fixed 0.05 carries the value below zero, and it
  // is pinned here.
  if (!(offsetX > 0)) offsetX = 0;
}

void setStripTexture(float* texCoords, int strip) {
  // The 0.01 inset keeps the neighbouring strips from bleeding in.
  const float left = static_cast<float>((static_cast<float>(strip) + 0.01f) / static_cast<double>(kPanelSheetStrips));
  const float right = static_cast<float>((static_cast<float>(strip) + 0.99f) / static_cast<double>(kPanelSheetStrips));
  const float uv[8] = {right, 0, left, 0, left, 1, right, 1};
  for (int i = 0; i < 8; ++i) texCoords[i] = uv[i];
}

void setPanelTexture(Panel& panel) {
  setStripTexture(panel.texCoords.get(), panel.row == 0 ? kStripTopRow : kStripCell);
}

// Depends on both bomb and kind, so it has to run after they are set; a bomb's strip takes
// precedence over its kind.
void setBlockTexture(Block& block) {
  setStripTexture(block.texCoords.get(), block.bomb ? kStripBomb : block.kind + kStripFirstKind);
}

void setKind(Block& block, int kind) {
  block.kind = kind;
  if (kind < 0 || kind >= kKindCount) return;  // unknown kinds keep their colour
  for (int c = 0; c < 3; ++c) block.colour[c] = static_cast<float>(kKindColours[kind][c]);
  block.colour[3] = 1.0f;
}

void setRing(Block& block, float inner, float outer) { ringShape(block.ringVertices, inner, outer); }

// Corner i of the inner square is vertex i and its outer partner is i + 4, the numbering
// Block::ringIndices relies on.
void ringShape(float* vertices, float inner, float outer) {
  const float corners[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  for (int i = 0; i < 4; ++i) {
    float* in = &vertices[3 * i];
    float* out = &vertices[3 * (i + 4)];
    in[0] = corners[i][0] * inner;
    in[1] = corners[i][1] * inner;
    in[2] = 0;
    out[0] = corners[i][0] * outer;
    out[1] = corners[i][1] * outer;
    out[2] = 0;
  }
}

// build() fills the flap mesh, so flapMesh has to exist first.
PanelHolder::PanelHolder() {
  flapMesh = makeCharacter();
  build();
  head = std::make_unique<List<Panel>>();
}

PanelHolder::~PanelHolder() {
  flapMesh.reset();
  head.reset();
}

void PanelHolder::build() {
  // Own mesh: the unit square textured with the flap bar strip.
  vertexCount = 4;
  indexCount = 5;
  Character::build();
  fillUnitSquare(*this);
  setStripTexture(texCoords.get(), kStripFlap);

  // The flap: a half square from x = -1 to x = 0, drawn with the holder's
  // own texture coordinates.
  Character& flap = *flapMesh;
  flap.vertexCount = 4;
  flap.indexCount = 5;
  flap.build();
  // Same corner order as the unit square, so the holder's texture coordinates fit; the flap turns
  // about its edge at x = 0.
  const float half[12] = {0, 1, 0, -1, 1, 0, -1, -1, 0, 0, -1, 0};
  for (int i = 0; i < 12; ++i) flap.vertices[i] = half[i];
  for (int i = 0; i < 5; ++i) flap.indices[i] = kOutlineIndices[i];
}

void PanelHolder::update() {
  // The head node stands for no cell, so the walk starts at its successor; cursor is null
  // afterwards.
  for (cursor = head->next.get(); cursor; cursor = cursor->next.get()) cursor->update();
}

BlockHolder::BlockHolder() {
  build();
  head = std::make_unique<List<Block>>();
}

BlockHolder::~BlockHolder() { head.reset(); }

void BlockHolder::build() {
  vertexCount = 4;
  indexCount = 5;
  Character::build();
  fillUnitSquare(*this);
}

// The mesh has no arrays yet: the caller uses create(), or sets the counts and then calls build().
std::unique_ptr<Character> makeCharacter() { return std::unique_ptr<Character>(new Character()); }
