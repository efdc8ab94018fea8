#include "app/launch_options.h"

#include <cstring>

const char* const kLaunchUsage = "usage: morvandel [--scale N] [--fullscreen | --windowed] [--help]";

bool parseLaunchOptions(int argc, const char* const* argv, LaunchOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--scale") {
      const char* value = i + 1 < argc ? argv[++i] : nullptr;
      // One digit: no value a command line can give overflows.
      if (!value || std::strlen(value) != 1 || value[0] < '0' + kMinScale || value[0] > '0' + kMaxScale) {
        error = "--scale takes a whole number from " + std::to_string(kMinScale) + " to " + std::to_string(kMaxScale);
        return false;
      }
      options.scale = value[0] - '0';
    } else if (arg == "--fullscreen" || arg == "--windowed") {
      options.fullscreen = arg == "--fullscreen";
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else {
      error = "unknown option " + arg;
      return false;
    }
  }
  return true;
}

Settings withLaunchOptions(Settings settings, const LaunchOptions& options) {
  if (options.scale) settings.scale = *options.scale;
  if (options.fullscreen) settings.fullscreen = *options.fullscreen;
  return settings;
}
