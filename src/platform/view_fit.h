// How the game's fixed picture sits in a window of another size: the
// largest rectangle of the picture's shape, centred, with bars beside it.
// The renderer draws into that rectangle and the pointer is mapped back
// through it, both from here.
#pragma once

namespace platform {

// A rectangle of whole pixels: its first column and row counted from the
// area's edge, and its size.
struct ViewRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The largest rectangle of pictureWidth : pictureHeight that fits an area of
// areaWidth x areaHeight pixels, centred (odd leftovers go to the far side).
// An area of the picture's own size gives the whole area; an area of no
// size gives the picture's size at the origin.
ViewRect fitView(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

// The picture pixel that shows at area pixel `areaPosition` along one axis
// of `view` (the view's offset and length on that axis), rounded down.
// Positions over the bars fall outside 0 .. pictureLength - 1.
int areaToPicture(int areaPosition, int viewOffset, int viewLength, int pictureLength);

// The largest window scale up to `requested` (at least 1) at which
// clientWidth x clientHeight times the scale fits an area of areaWidth x
// areaHeight pixels; `requested` itself when the area has no size (not
// known). Scale 1 when even that does not fit: the window cannot be smaller.
int fittingScale(int requested, int clientWidth, int clientHeight, int areaWidth, int areaHeight);

}  // namespace platform
