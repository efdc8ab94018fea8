#include "app/settings.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/key_choice.h"
#include "game/joint_save.h"
#include "game/player_name.h"
#include "game/save_folder.h"
#include "platform/platform.h"
#include "shared/whole_number.h"
#include "platform/save_files.h"

const char* const kBoundKeyNames[kBoundKeyCount] = {"key_action", "key_left",  "key_up",
                                                    "key_right",  "key_down", "key_fast_forward"};

namespace {

constexpr std::size_t kMaxKeyName = 32;

bool printable(const std::string& s) {
  for (const char c : s) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) return false;
  }
  return true;
}

std::string trimmed(const std::string& s) {
  // A line of a file written on Windows ends in CR, blank or not.
  const std::size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  const std::size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// A whole number within [low, high].
bool parseBounded(const std::string& value, int low, int high, int& out) {
  unsigned n = 0;
  // The bounds are compared as unsigned, so neither may be negative. `out` is written only on
  // success.
  if (!parseWholeNumber(value, n) || n < static_cast<unsigned>(low) || n > static_cast<unsigned>(high)) return false;
  out = static_cast<int>(n);
  return true;
}

// One line into `settings`; false when the line is damaged.
bool parseLine(const std::string& raw, Settings& settings) {
  const std::string line = trimmed(raw);
  if (line.empty() || line[0] == '#' || line[0] == ';') return true;
  if (line.front() == '[') return line.back() == ']';
  const std::size_t equals = line.find('=');
  if (equals == std::string::npos) return false;
  const std::string name = trimmed(line.substr(0, equals));
  const std::string value = trimmed(line.substr(equals + 1));
  int n = 0;
  if (name == "scale") {
    if (!parseBounded(value, kMinScale, kMaxScale, n)) return false;
    settings.scale = n;
  } else if (name == "fullscreen" || name == "mute") {
    if (!parseBounded(value, 0, 1, n)) return false;
    (name == "mute" ? settings.muted : settings.fullscreen) = n == 1;
  } else if (name == "taught") {
    if (!parseBounded(value, 0, 1, n)) return false;
    settings.taught = n == 1;
  } else if (name == "music_volume" || name == "effects_volume") {
    if (!parseBounded(value, 0, kMaxVolume, n)) return false;
    (name == "music_volume" ? settings.musicVolume : settings.effectsVolume) = n;
  } else if (name == "name") {
    if (!validPlayerName(value)) return false;
    settings.name = value;
  } else if (name == "league_url") {
    if (!value.empty() && !validLeagueUrl(value)) return false;
    settings.leagueUrl = value;
  } else if (name == "league") {
    if (!parseBounded(value, 0, 1, n)) return false;
    settings.leagueOn = n == 1;
  } else {
    for (int i = 0; i < kBoundKeyCount; ++i) {
      if (name != kBoundKeyNames[i]) continue;
      // The names of the commands' keys are refused here as F2 refuses them.
      if (value.size() > kMaxKeyName || !keyNameText(value)) return false;
      settings.keys[i] = value;
      return true;
    }
    // A name of another version, or nonsense: only printable text is a name.
    return !name.empty() && printable(name);
  }
  return true;
}

}  // namespace

bool validLeagueUrl(const std::string& url) {
  const bool scheme = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  if (!scheme || url.size() > kMaxLeagueUrl || url.size() <= std::string("https://").size()) return false;
  for (const char c : url) {
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) > 0x7e) return false;
  }
  return true;
}

Settings parseSettings(const std::string& text, bool* damaged) {
  // A NUL byte says the file is no text at all: nothing in it is a setting.
  if (text.find('\0') != std::string::npos) {
    if (damaged) *damaged = true;
    return Settings{};
  }
  Settings settings;
  bool bad = false;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // A bad line leaves the settings as the lines before it made them.
    Settings line = settings;
    if (parseLine(text.substr(start, end - start), line)) settings = line;
    else bad = true;
    start = end + 1;
  }
  if (damaged) *damaged = bad;
  return settings;
}

std::string settingsText(const Settings& settings) {
  std::string text = "# Morvandel settings: scale 1 to 4, fullscreen and mute 0 or 1, volumes 0 to 10,\n"
                     "# keys by their names (empty: the game's own)\n"
                     "scale=" + std::to_string(settings.scale) + "\n" +
                     "fullscreen=" + (settings.fullscreen ? "1" : "0") + "\n" +
                     "mute=" + (settings.muted ? "1" : "0") + "\n" +
                     "music_volume=" + std::to_string(settings.musicVolume) + "\n" +
                     "effects_volume=" + std::to_string(settings.effectsVolume) + "\n";
  for (int i = 0; i < kBoundKeyCount; ++i) text += std::string(kBoundKeyNames[i]) + "=" + settings.keys[i] + "\n";
  // Only once learnt: a file from before knows nothing of it.
  if (settings.taught) text += "taught=1\n";
  // Only what the player set: a file without them reads as before.
  if (!settings.name.empty()) text += "name=" + settings.name + "\n";
  if (!settings.leagueUrl.empty()) text += "league_url=" + settings.leagueUrl + "\n";
  if (settings.leagueOn) text += "league=1\n";
  return text;
}

Settings loadSettings(const std::string& folder, std::string& warning) {
  warning.clear();
  if (folder.empty()) return Settings{};
  const std::string path = folder + "/" + kSettingsFileName;
  std::FILE* file = platform::openRegularFile(path);
  if (!file) return Settings{};
  // One byte more than allowed tells an oversized file without reading it all.
  std::string text(kMaxSettingsBytes + 1, '\0');
  const std::size_t got = std::fread(&text[0], 1, text.size(), file);
  std::fclose(file);
  if (got > kMaxSettingsBytes) {
    warning = path + " is larger than a settings file can be; using the defaults";
    return Settings{};
  }
  text.resize(got);
  // A NUL byte makes the whole file count for nothing, not a line of it.
  if (text.find('\0') != std::string::npos) {
    warning = path + " is not a text file; using the defaults";
    return Settings{};
  }
  bool damaged = false;
  const Settings settings = parseSettings(text, &damaged);
  if (damaged) {
    warning = path + " has damaged lines; they were skipped" +
              (settings == Settings{} ? std::string(", which leaves the defaults") : std::string(" and the others count"));
  }
  return settings;
}

bool saveSettings(const std::string& folder, const Settings& settings, std::string& error) {
  if (!makeSaveFolder(folder, error)) return false;
  const platform::FolderLock lock(folder);
  const std::string path = folder + "/" + kSettingsFileName;
  const std::string text = settingsText(settings);
  // A settings file kept elsewhere behind a link (a dotfiles folder) is
  // replaced where it lives, and the link stays.
  std::string target;
  StepFailure step{path, platform::followLinks(path, target)};
  // Only a regular file is replaced: a link to a device or a pipe (as
  // /dev/null) must never turn it into a file, nor a pipe be removed.
  platform::NameHolder holder = platform::NameHolder::Nothing;
  if (step.error == 0) step.error = platform::whatHolds(target, holder);
  if (step.error == 0 && holder != platform::NameHolder::Nothing && holder != platform::NameHolder::File) {
    error = "cannot write " + path + ": " + (target == path ? std::string("it") : target) + " is not a regular file";
    return false;
  }
  if (step.error == 0) {
    const std::size_t slash = target.find_last_of('/');
    const std::string targetFolder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
    replaceAsOne(targetFolder, {NewFile{target, std::vector<unsigned char>(text.begin(), text.end())}}, step);
  }
  if (step.error != 0) {
    error = "cannot write " + path + ": " + std::strerror(step.error);
    return false;
  }
  platform::savesChanged(folder);
  return true;
}
