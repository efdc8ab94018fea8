/*
 * Arguments are read left to right into the caller's options, stopping at the first bad one, so
 * those before it are already written when parsing fails. withLaunchOptions then overrides just
 * the settings that were named.
 */
#include "app/launch_options.h"

#include "shared/whole_number.h"

const char* const kLaunchUsage = "usage: morvandel [--scale N] [--fullscreen | --windowed] [--league URL] [--help]";

bool parseLaunchOptions(int argc, const char* const* argv, LaunchOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--scale") {
      unsigned scale = 0;
      // The count is tested before argv[++i], so a trailing --scale reads no value past the end.
      if (i + 1 >= argc || !parseWholeNumber(argv[++i], scale) || scale < static_cast<unsigned>(kMinScale) ||
          scale > static_cast<unsigned>(kMaxScale)) {
        error = "--scale takes a whole number from " + std::to_string(kMinScale) + " to " + std::to_string(kMaxScale);
        return false;
      }
      options.scale = static_cast<int>(scale);
    } else if (arg == "--fullscreen" || arg == "--windowed") {
      options.fullscreen = arg == "--fullscreen";
    } else if (arg == "--league") {
      if (i + 1 >= argc || !validLeagueUrl(argv[i + 1])) {
        error = "--league takes an address, http://HOST:PORT or https://HOST";
        return false;
      }
      options.league = argv[++i];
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
  // Tests whether a choice was made, not its value: --windowed holds false and still overrides a
  // fullscreen setting.
  if (options.fullscreen) settings.fullscreen = *options.fullscreen;
  // Naming an address also turns the league on, even where the settings have it off.
  if (!options.league.empty()) {
    settings.leagueUrl = options.league;
    settings.leagueOn = true;
  }
  return settings;
}
