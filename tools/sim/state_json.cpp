/*
 * Describes the game after a frame as one line of JSON, appended piece by piece to a single
 * string. Nested values go straight into that string, so the order of the calls is the order of
 * the text. Braces follow the lifetime of an Object, and a nested one must be gone before its
 * parent gets another member.
 */
#include "state_json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>


namespace {

// Reals read back to the same value: 9 significant digits for a float,
// 17 for a double. JSON has no infinities or NaN; those print as null.
void putFloat(std::string& out, float v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  // Room to spare: a long case such as -1.17549435e-38 takes 15 characters and the terminator.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
  out += buffer;
}

void putDouble(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  out += buffer;
}

void putInt(std::string& out, long long v) { out += std::to_string(v); }

// Writes `{` when made and `}` when destroyed, so its scope decides where the JSON object ends. It
// holds a reference to the string, which must outlive it.
class Object {
 public:
  explicit Object(std::string& out) : out_(out) { out_ += '{'; }
  ~Object() { out_ += '}'; }
  // A copy would write a second closing brace.
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Writes the comma, if one is due, and the name, then hands back the string for the value.
  // Exactly one value must follow each call. Names aren't escaped, so they must need no escaping.
  std::string& key(const char* name) {
    if (!first_) out_ += ',';
    first_ = false;
    out_ += '"';
    out_ += name;
    out_ += "\":";
    return out_;
  }
  void integer(const char* name, long long v) { putInt(key(name), v); }
  void real(const char* name, float v) { putFloat(key(name), v); }
  void real64(const char* name, double v) { putDouble(key(name), v); }

 private:
  std::string& out_;
  bool first_ = true;
};

void putField(std::string& out, const Field& f) {
  Object o(out);
  o.real("viewX", f.viewX);
  o.real("viewY", f.viewY);
  o.real("zoom", f.zoom);
  o.real("cellSize", f.cellSize);
  o.real("slideSpeed", f.slideSpeed);
  o.integer("fallSteps", f.fallSteps);
  o.real("gravity", f.gravity);
  o.real("spawnInterval", f.spawnInterval);
  o.integer("columns", f.columns);
  o.integer("rows", f.rows);
}

// Lists just the cells that have a flap, by column. The pointers lead into `cells`, which must not
// change meanwhile.
void putFlaps(std::string& out, const std::vector<Panel>& cells) {
  std::vector<const Panel*> flaps;
  for (const Panel& p : cells) {
    if (p.hasFlap) flaps.push_back(&p);
  }
  // Stable, so flaps of the same column keep their order in `cells` and equal states print equal
  // text.
  std::stable_sort(flaps.begin(), flaps.end(),
                   [](const Panel* a, const Panel* b) { return a->column < b->column; });
  out += '[';
  for (std::size_t i = 0; i < flaps.size(); ++i) {
    if (i) out += ',';
    // Lives for one pass of the loop, so its brace closes before the next comma or the `]`.
    Object o(out);
    o.integer("column", flaps[i]->column);
    o.real("flapAngle", flaps[i]->flapAngle);
    o.integer("flapOpen", flaps[i]->flapOpen);
    o.integer("openBelow", flaps[i]->openBelow);
  }
  out += ']';
}

// Keeps the vector's own order, unlike the flaps, so a change in that order shows in the output.
void putBlocks(std::string& out, const std::vector<Block>& blocks) {
  out += '[';
  bool first = true;
  for (const Block& b : blocks) {
    if (!first) out += ',';
    first = false;
    Object o(out);
    o.integer("kind", b.kind);
    o.integer("state", static_cast<int>(b.state));
    o.integer("bomb", b.bomb);
    o.integer("bombHit", b.bombHit);
    o.real("x", b.x);
    o.real("y", b.y);
    o.integer("column", b.column);
    o.integer("row", b.row);
    o.integer("airborne", b.airborne);
    o.integer("landed", b.landed);
    o.integer("timer", b.timer);
  }
  out += ']';
}

}  // namespace

// Adds to `out` without clearing it; a caller that reuses the string empties it first.
void appendStateJson(const Game& g, const FrameReport& report, std::string& out) {
  {
    // The inner scope ends this object, and so writes its brace, before the line break is added.
    Object o(out);
    o.integer("frame", report.frame);
    o.integer("ticks", report.ticks);
    o.integer("mode", static_cast<int>(g.mode));
    o.integer("modeTicks", g.modeTicks);
    o.integer("replaying", g.replaying);
    o.integer("menuCursor", g.menuCursor);
    o.integer("replayExists", g.replayExists);
    o.integer("playTicks", g.playTicks);
    o.integer("nextSpawnTick", g.nextSpawnTick);
    o.integer("nextLevelAt", g.nextLevelAt);
    o.integer("spawnCount", g.spawnCount);
    o.integer("spawnKind", g.spawnKind);
    o.integer("score", g.score);
    o.integer("shownScore", g.shownScore);
    o.integer("newRank", g.newRank);
    o.integer("chain", g.chain);
    o.integer("chainTimeBase", g.chainTimeBase);
    o.integer("chainTime", g.chainTime);
    o.integer("chainActive", g.chainActive);
    o.integer("level", g.level);
    o.integer("cleared", g.cleared);
    o.integer("kindCount", g.kindCount);
    o.integer("blockCount", g.blockCount);
    o.integer("stackedCount", g.stackedCount);
    o.integer("fullTicks", g.fullTicks);
    o.integer("heat", g.heat);
    o.integer("overheatTicks", g.overheatTicks);
    // `hold` is the output string itself, so the array must be finished before the next member is
    // started.
    std::string& hold = o.key("keyHold");
    hold += '[';
    for (int i = 0; i < kKeySlotCount; ++i) {
      if (i) hold += ',';
      putInt(hold, g.keyHold[i]);
    }
    hold += ']';
    o.integer("quitRequested", g.quitRequested);
    // The argument is evaluated first, so the name is in place before putField opens its brace.
    putField(o.key("field"), g.board.field);
    putFlaps(o.key("flaps"), g.board.cells);
    putBlocks(o.key("blocks"), g.board.blocks);
    std::string& sounds = o.key("sounds");
    sounds += '[';
    for (std::size_t i = 0; i < report.sounds.size(); ++i) {
      if (i) sounds += ',';
      sounds += '"';
      sounds += soundEffectName(report.sounds[i]);
      sounds += '"';
    }
    sounds += ']';
    std::string& music = o.key("music");
    // Made after `o`, so destroyed before it: the line ends in `}}`, inner brace first. A member
    // added to `o` below this point would land inside "music".
    Object m(music);
    m.real64("loopStart", report.musicLoopStart);
    m.real64("loopLength", report.musicLoopLength);
  }
  out += '\n';
}
