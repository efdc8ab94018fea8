/*
 * Reads and writes the settings as lines of name=value. loadSettings() reads a bounded number of
 * bytes and hands them to parseSettings(), which is all or nothing: one damaged line brings back
 * the defaults for every setting. A file that cannot be opened gives the defaults silently, while
 * an oversized or damaged one also sets the warning. saveSettings() makes the folder, locks it and
 * replaces the file with the text of settingsText().
 */
#include "app/settings.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "game/joint_save.h"
#include "game/save_folder.h"
#include "platform/platform.h"
#include "shared/whole_number.h"
#include "platform/save_files.h"

namespace {

// A carriage return is cut at the end too, so "scale=2\r" from a file with CRLF line ends reads as
// "scale=2".
std::string trimmed(const std::string& s) {
  const std::size_t first = s.find_first_not_of(" \t");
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
  // A section heading is accepted but has no effect on the names after it; one without its closing
  // bracket is damage.
  if (line.front() == '[') return line.back() == ']';
  const std::size_t equals = line.find('=');
  if (equals == std::string::npos) return false;
  // Both sides are trimmed, so "scale = 2" reads as "scale=2".
  const std::string name = trimmed(line.substr(0, equals));
  const std::string value = trimmed(line.substr(equals + 1));
  int n = 0;
  if (name == "scale") {
    if (!parseBounded(value, kMinScale, kMaxScale, n)) return false;
    settings.scale = n;
  } else if (name == "fullscreen" || name == "mute") {
    if (!parseBounded(value, 0, 1, n)) return false;
    (name == "mute" ? settings.muted : settings.fullscreen) = n == 1;
  } else {
    // A name of another version, or nonsense: only printable text is a name.
    for (const char c : name) {
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) return false;
    }
    // An unknown name passes and its value is ignored; a line such as "=5", with no name, is
    // damage.
    return !name.empty();
  }
  return true;
}

}  // namespace

Settings parseSettings(const std::string& text, bool* damaged) {
  Settings settings;
  bool bad = text.find('\0') != std::string::npos;
  for (std::size_t start = 0; !bad && start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    bad = !parseLine(text.substr(start, end - start), settings);
    // Steps over the line break: in "scale=2\nmute=1" the first line ends at 7 and the next starts
    // at 8. The last line ends at the size, 14, and a start of 15 ends the loop.
    start = end + 1;
  }
  if (damaged) *damaged = bad;
  return bad ? Settings{} : settings;
}

// The file is built anew from the settings, so comments and unknown names met on loading are not
// carried over. The names must match those parseLine knows.
std::string settingsText(const Settings& settings) {
  return "# Morvandel settings: scale 1 to 4, fullscreen and mute 0 or 1\n"
         "scale=" + std::to_string(settings.scale) + "\n" +
         "fullscreen=" + (settings.fullscreen ? "1" : "0") + "\n" +
         "mute=" + (settings.muted ? "1" : "0") + "\n";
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
  // Cuts off the unread zero fill, which parseSettings would take for damage.
  text.resize(got);
  bool damaged = false;
  const Settings settings = parseSettings(text, &damaged);
  if (damaged) warning = path + " is damaged; using the defaults";
  return settings;
}

bool saveSettings(const std::string& folder, const Settings& settings, std::string& error) {
  if (!makeSaveFolder(folder, error)) return false;
  // Lives to the end of the function, so it spans both the following of links and the replacement.
  const platform::FolderLock lock(folder);
  const std::string path = folder + "/" + kSettingsFileName;
  const std::string text = settingsText(settings);
  // A settings file kept elsewhere behind a link (a dotfiles folder) is
  // replaced where it lives, and the link stays.
  std::string target;
  // Holds the error of followLinks, then goes to replaceAsOne, so the one test below serves both
  // steps.
  StepFailure step{path, platform::followLinks(path, target)};
  if (step.error == 0) {
    const std::size_t slash = target.find_last_of('/');
    // "a/b" gives "a", "/b" keeps its slash and gives "/", and a bare "b" gives ".".
    const std::string targetFolder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
    replaceAsOne(targetFolder, {NewFile{target, std::vector<unsigned char>(text.begin(), text.end())}}, step);
  }
  if (step.error != 0) {
    error = "cannot write " + path + ": " + std::strerror(step.error);
    return false;
  }
  return true;
}
