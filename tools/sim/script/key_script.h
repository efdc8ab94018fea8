// The simulator's key script: one instruction a line, frames counted from 1
// in non-decreasing order, `#` starts a comment.
//   F MASK          from frame F on, the pressed slots are MASK (decimal or 0x hex)
//   F move PX PY    before frame F's step, the pointer moves to client pixel (PX, PY)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct KeyScriptStep {
  enum class Kind { Mask, Move };
  Kind kind = Kind::Mask;
  int frame = 1;
  std::uint16_t mask = 0;       // Mask: bit i = key slot i
  std::uint16_t px = 0, py = 0;  // Move: client pixel, as a message position word holds it
  int line = 0;                 // 1-based line of the script
};

// Parses the whole script. On a malformed line returns false with `error`
// naming the line ("line 7: ...").
bool parseKeyScript(const std::string& text, std::vector<KeyScriptStep>& steps, std::string& error);

// A script frame by frame: what holds at one frame.
struct KeyScriptFrame {
  std::uint16_t mask = 0;  // the slots pressed (the last mask line so far)
  bool moved = false;      // a move line for this very frame came
  std::uint16_t px = 0, py = 0;  // the last such move's client pixel
};

// Walks a parsed script forward, one frame at a time.
class KeyScriptPlayer {
 public:
  explicit KeyScriptPlayer(const std::vector<KeyScriptStep>& steps) : steps_(steps) {}
  // The state at `frame`; frames must be asked in increasing order.
  KeyScriptFrame at(long long frame);

 private:
  const std::vector<KeyScriptStep>& steps_;
  std::size_t next_ = 0;
  std::uint16_t mask_ = 0;
};
