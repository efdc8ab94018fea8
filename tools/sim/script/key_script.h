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
