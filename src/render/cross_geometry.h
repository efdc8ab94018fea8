// Where the backdrop's two turned crosses lie: one home for their places,
// turns, sizes and alphas, for drawing them and for telling whether they
// can share a pixel.
#pragma once

struct Frame;

// A plus sign of arms 0.4 wide reaching 1 from its centre (the cross
// mesh), turned, scaled and moved into view units.
struct CrossPlacement {
  float x = 0;        // view units, centre
  float y = 0;        // view units, centre
  float degrees = 0;  // turn, counter-clockwise
  float size = 1;     // scale of the mesh
  float alpha = 0;    // white at this alpha, blended over what lies under it
};

// The two crosses of a frame whose crosses have turned `spinAngle` degrees:
// A, then B, which glows while a chain runs.
void crossPlacements(const Frame& frame, float spinAngle, CrossPlacement crosses[2]);

// `vertex` (x, y of the cross mesh) placed by `cross`, in view units.
void placeCrossVertex(const CrossPlacement& cross, const float vertex[2], double placed[2]);

// True when no point of one cross lies within `margin` view units of the
// other: then no pixel is covered by both, however GL rounds their edges.
bool crossesApart(const CrossPlacement& a, const CrossPlacement& b, double margin);
