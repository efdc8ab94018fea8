// The simulator's command line.
#pragma once

#include <string>
#include <vector>

struct Shot {
  long long frame = 0;
  std::string path;
};

struct SimOptions {
  std::string dir;        // where score.dat and replay.dat live; empty = the current folder
  std::string keysPath;   // key script; empty = nothing is ever pressed
  long long frames = 216000;
  bool trace = false;
  bool digest = false;    // a state digest line after every frame instead of the JSON
  bool replay = false;
  bool help = false;      // print the usage and stop
  std::vector<Shot> shots;
};

// Fills `options` from argv; false with a one-line `error` on bad arguments.
bool parseOptions(int argc, char** argv, SimOptions& options, std::string& error);

constexpr const char* kUsage =
    "usage: morvandel-sim [--dir DIR] [--keys FILE] [--frames N] [--trace] [--replay] "
    "[--shot FRAME:FILE.png]... [--digest] [--help]";
