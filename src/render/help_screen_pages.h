// The words of the "how to play" screen (F1), a page at a time, naming the
// keys the player bound and the pad's buttons; and the box they stand in.
#pragma once

#include <string>
#include <vector>

#include "render/frame.h"

// View units: the lines' left edge, their glyph size, the first line's top
// edge and the step between lines, and the right edge no line may pass.
constexpr float kHelpTextLeft = -0.88f;
constexpr float kHelpTextRight = 0.88f;
constexpr float kHelpGlyph = 0.045f;
constexpr float kHelpFirstTop = 0.22f;
constexpr float kHelpLineStep = 0.062f;
// The lowest a line's foot may be: the footer stands below it.
constexpr float kHelpTextFloor = -0.58f;

struct HelpPage {
  std::string title;               // "1/4 THE AIM"
  std::vector<std::string> lines;  // top first; an empty one is a gap
};

// Page `page` (0..kHelpPages-1, clamped) with `keys` (FrameGuide::keys:
// action, Left, Up, Right, Down, fast-forward, shown names).
HelpPage helpPage(int page, const char (&keys)[6][kOptionKeyName]);

// The footer: how to turn the pages and close them.
const char* helpFooter();
