/*
 * Turns the script text into a list of steps ordered by frame, then replays that list one frame at
 * a time. The parser checks order and ranges, so the player can move through the list with a
 * single index and never look back. The player refers to the caller's list instead of copying it,
 * so the list must outlive it and stay unchanged.
 */
#include "sim/script/key_script.h"

#include <cctype>
#include <cstddef>
#include <sstream>
#include <string_view>

#include "shared/whole_number.h"

namespace {

constexpr unsigned long kMaskLimit = (1ul << 10) - 1;  // ten key slots
constexpr unsigned long kPixelLimit = 65535;
constexpr unsigned long kFrameLimit = 2147483647ul;

// A whole token as an unsigned number: decimal, or hex after 0x.
bool parseNumber(const std::string& token, unsigned long limit, unsigned long& value) {
  // A view, so dropping the prefix copies nothing. A bare "0x" is too short to count as hex and
  // stays in base 10.
  std::string_view digits = token;
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  unsigned long v = 0;
  if (!parseWholeNumber(digits, v, base) || v > limit) return false;
  value = v;
  return true;
}

// A token as the error message shows it: short and printable.
std::string shown(const std::string& token) {
  std::string out;
  for (char c : token.substr(0, 32)) out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
  if (token.size() > 32) out += "...";
  return out;
}

std::vector<std::string> tokens(const std::string& line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    const std::size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

}  // namespace

bool parseKeyScript(const std::string& text, std::vector<KeyScriptStep>& steps, std::string& error) {
  steps.clear();
  int lineNumber = 0;
  int lastFrame = 1;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    // If the last line has no newline, this lands one past the end and the loop stops. A final
    // newline adds no extra line.
    pos = end + 1;
    ++lineNumber;
    const std::size_t hash = line.find('#');
    // Blank and comment-only lines are skipped below but already counted, so error messages match
    // the file's own numbering.
    if (hash != std::string::npos) line.erase(hash);
    const std::vector<std::string> t = tokens(line);
    if (t.empty()) continue;

    // Clears the steps gathered so far, so a failed parse leaves no half script behind.
    auto fail = [&](const std::string& why) {
      std::ostringstream message;
      message << "line " << lineNumber << ": " << why;
      error = message.str();
      steps.clear();
      return false;
    };
    KeyScriptStep step;
    step.line = lineNumber;
    unsigned long frame = 0;
    if (!parseNumber(t[0], kFrameLimit, frame) || frame < 1) return fail("bad frame number '" + shown(t[0]) + "'");
    // Equal frames pass, which lets a mask and a move share one frame. The cast is exact because
    // kFrameLimit fits an int.
    if (static_cast<int>(frame) < lastFrame) return fail("frame " + shown(t[0]) + " is before an earlier line's frame");
    step.frame = static_cast<int>(frame);
    if (t.size() == 2) {
      unsigned long mask = 0;
      if (!parseNumber(t[1], kMaskLimit, mask)) return fail("bad key mask '" + shown(t[1]) + "'");
      step.kind = KeyScriptStep::Kind::Mask;
      step.mask = static_cast<std::uint16_t>(mask);
    } else if (t.size() == 4 && t[1] == "move") {
      unsigned long px = 0, py = 0;
      if (!parseNumber(t[2], kPixelLimit, px) || !parseNumber(t[3], kPixelLimit, py)) {
        return fail("bad pointer position '" + shown(t[2]) + " " + shown(t[3]) + "'");
      }
      step.kind = KeyScriptStep::Kind::Move;
      step.px = static_cast<std::uint16_t>(px);
      step.py = static_cast<std::uint16_t>(py);
    } else {
      return fail("expected 'FRAME MASK' or 'FRAME move PX PY'");
    }
    lastFrame = step.frame;
    steps.push_back(step);
  }
  return true;
}

KeyScriptFrame KeyScriptPlayer::at(long long frame) {
  KeyScriptFrame out;
  // Steps are taken only on an exact match, so no frame that has a step may be skipped: the index
  // would stay on that step and later ones would never apply. With "5 0x3" and "9 0", the mask is
  // 3 for frames 5 to 8 and 0 from 9 on.
  for (; next_ < steps_.size() && steps_[next_].frame == frame; ++next_) {
    const KeyScriptStep& step = steps_[next_];
    if (step.kind == KeyScriptStep::Kind::Mask) {
      mask_ = step.mask;
    } else {
      out.moved = true;
      out.px = step.px;
      out.py = step.py;
    }
  }
  // The mask carries over between calls, while a move is reported only for its own frame.
  out.mask = mask_;
  return out;
}
