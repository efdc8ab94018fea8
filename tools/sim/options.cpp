/*
 * Turns the command line into SimOptions in one pass from left to right, stopping at the first bad
 * argument with its reason in `error`. Options already read stay set after a failure. A repeated
 * option with a value overwrites the earlier one, while each --shot adds to a list.
 */
#include "options.h"

#include "shared/whole_number.h"

namespace {

// Bounds both --frames and the FRAME of --shot, so the conversion to long long loses nothing.
constexpr unsigned long long kMaxFrames = 2147483647;

bool parseCount(const std::string& text, long long& value) {
  unsigned long long v = 0;
  if (!parseWholeNumber(text, v) || v > kMaxFrames) return false;
  value = static_cast<long long>(v);
  return true;
}

}  // namespace

bool parseOptions(int argc, char** argv, SimOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Advances `i` past the value, so the loop doesn't read it as an option. Whatever comes next
    // is taken: `--dir --trace` names a folder `--trace`.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--dir") {
      if (!value(options.dir)) return false;
      if (options.dir.empty()) {
        error = "--dir needs a folder";
        return false;
      }
    } else if (arg == "--keys") {
      if (!value(options.keysPath)) return false;
      if (options.keysPath.empty()) {
        error = "--keys needs a file";
        return false;
      }
    } else if (arg == "--frames") {
      if (!value(v)) return false;
      if (!parseCount(v, options.frames)) {
        error = "--frames needs a whole number of frames, not '" + v + "'";
        return false;
      }
    } else if (arg == "--trace") {
      options.trace = true;
    } else if (arg == "--digest") {
      options.digest = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--replay") {
      options.replay = true;
    } else if (arg == "--shot") {
      if (!value(v)) return false;
      // The first colon splits, so the path may hold more: `12:a:b.png` is frame 12 and `a:b.png`.
      const std::size_t colon = v.find(':');
      Shot shot;
      if (colon == std::string::npos || !parseCount(v.substr(0, colon), shot.frame) || shot.frame < 1 ||
          colon + 1 >= v.size()) {
        error = "--shot needs FRAME:FILE.png with FRAME from 1, not '" + v + "'";
        return false;
      }
      shot.path = v.substr(colon + 1);
      options.shots.push_back(shot);
    } else {
      error = "unknown argument '" + arg + "'";
      return false;
    }
  }
  // Checked after the loop, so the order of the two options doesn't matter.
  if (options.trace && options.digest) {
    error = "--trace and --digest print different lines; choose one";
    return false;
  }
  return true;
}
