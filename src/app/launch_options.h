// The game's command line: the window's scale and fullscreen. What it says
// wins over the settings file.
#pragma once

#include <optional>
#include <string>

#include "app/settings.h"

struct LaunchOptions {
  std::optional<int> scale;        // --scale N, kMinScale..kMaxScale
  std::optional<bool> fullscreen;  // --fullscreen (true) or --windowed (false); the last one counts
  std::string league;              // --league URL: the league's address, turned on; empty: the settings'
  bool help = false;               // --help: print the usage and start nothing
};

// "morvandel [--scale N] [--fullscreen | --windowed] [--league URL] [--help]".
extern const char* const kLaunchUsage;

// Reads argv[1..argc-1]. False with a one-line reason in `error` for an
// unknown option, a missing value, a scale outside 1 to 4 or an address
// that is none (validLeagueUrl).
bool parseLaunchOptions(int argc, const char* const* argv, LaunchOptions& options, std::string& error);

// `settings` with what the command line chose put over it.
Settings withLaunchOptions(Settings settings, const LaunchOptions& options);
