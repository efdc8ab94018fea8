#include "render/overlay_layout.h"

#include <algorithm>

#include "board/field.h"

namespace {

// The view's edges.
constexpr float kViewTop = 0.75f;
constexpr float kViewBottom = -0.75f;

// The lift's lane is 1.2 board units either side of kLiftX (the backdrop's band).
constexpr double kLaneHalfWidth = 1.2;

float toView(double boardUnits, float centre, float zoom) {
  return static_cast<float>((boardUnits - centre) * zoom);
}

// The prompt: under the title's last menu row (its foot at y -0.51) and the
// foot of a new run's grid (-0.475), over the title's hint (its top at
// -0.675); right of the lift's lane.
constexpr float kPromptGlyph = 0.045f;
constexpr float kPromptFirstY = -0.56f;
constexpr float kPromptLineStep = 0.06f;
constexpr float kPromptCentreX = 0.07f;
constexpr float kPromptWidest = 1.7f;  // view units the longer line may take
constexpr float kPromptMargin = 0.012f;

// The widest a centred line of GAME OVER may be.
constexpr float kLineWidest = 1.9f;

CentredLine fitted(std::string text, float glyph, float y) {
  const float n = static_cast<float>(text.size());
  if (n * glyph > kLineWidest) glyph = kLineWidest / n;
  return CentredLine{std::move(text), glyph, y};
}

}  // namespace

bool overlaps(const ViewBox& a, const ViewBox& b) {
  return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

BoardPlay boardPlay(const Board& board) {
  const Field& field = board.field;
  BoardPlay play;
  play.lift = ViewBox{toView(kLiftX - kLaneHalfWidth, field.viewX, field.zoom), kViewTop,
                      toView(kLiftX + kLaneHalfWidth, field.viewX, field.zoom), kViewBottom};
  if (board.cells.empty()) return play;
  double left = board.cells.front().x, right = left, top = board.cells.front().y, bottom = top;
  for (const Panel& p : board.cells) {
    // The heat gauge stands a cell's width left of column 0.
    left = std::min(left, static_cast<double>(p.x) + p.offsetX - 3.0 * p.scale);
    right = std::max(right, static_cast<double>(p.x) + p.offsetX + p.scale);
    top = std::max(top, static_cast<double>(p.y) + p.scale);
    bottom = std::min(bottom, static_cast<double>(p.y) - p.scale);
  }
  play.grid = ViewBox{toView(left, field.viewX, field.zoom), toView(top, field.viewY, field.zoom),
                      toView(right, field.viewX, field.zoom), toView(bottom, field.viewY, field.zoom)};
  return play;
}

TeachingPrompt teachingPrompt(const std::string& actionKey) {
  TeachingPrompt p;
  p.lines[0] = "HOLD " + actionKey + " TO KEEP THE BLOCKS UP";
  p.lines[1] = "LET GO TO DROP THEM";
  const float longest = static_cast<float>(std::max(p.lines[0].size(), p.lines[1].size()));
  p.glyph = std::min(kPromptGlyph, kPromptWidest / longest);
  p.centreX = kPromptCentreX;
  for (int i = 0; i < 2; ++i) p.lineY[i] = kPromptFirstY - kPromptLineStep * static_cast<float>(i);
  const float half = longest * p.glyph / 2 + kPromptMargin;
  p.box = ViewBox{p.centreX - half, p.lineY[0] + p.glyph / 2 + kPromptMargin, p.centreX + half,
                  p.lineY[1] - p.glyph / 2 - kPromptMargin};
  return p;
}

CentredLine titleKeyLine(const std::string& actionKey) {
  return fitted("TAP " + actionKey + " OR ESC: BACK TO TITLE", 0.055f, -0.16f);
}

CentredLine recordLine(int rank) {
  static const char* const kSuffix[4] = {"ST", "ND", "RD", "TH"};
  return fitted("NEW RECORD: " + std::to_string(rank + 1) + kSuffix[std::min(rank, 3)], 0.08f, 0.18f);
}
