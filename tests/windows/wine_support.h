// The Windows build under wine, for the tests of tests/windows: the shared
// prefix, paths as a Windows program sees them, and runs of its programs.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/game_under_x.h"
#include "support/test_support.h"

namespace test::wine {

inline std::string quoted(const std::string& s) { return "'" + s + "'"; }

// The prefix the Windows tests share (made once by tests/windows/make-prefix.sh).
inline std::string prefix() { return MORVANDEL_WINE_PREFIX; }

// A program of the Windows build, as a Unix path.
inline std::string program(const std::string& name) { return std::string(MORVANDEL_WINDOWS_BUILD) + "/" + name; }

// `path` on wine's Z: drive, which maps the Unix root.
inline std::string windowsPath(const std::string& path) {
  std::string out = "Z:" + path;
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return out;
}

// The environment words of every wine run: the shared prefix, quiet, no
// .NET or HTML engine to install.
inline std::string environment() {
  return "WINEPREFIX=" + quoted(prefix()) + " WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='";
}

// The command that runs a Windows program (a Unix path) under wine and
// stops the prefix's server after it, so that the next run starts one on
// its own X display.
inline std::string run(const std::string& exe) {
  return "env " + environment() + " bash " + quoted(std::string(MORVANDEL_SOURCE_DIR) + "/tests/windows/wine-run.sh") +
         " " + quoted(exe);
}

// The same inside a private X server with a window manager.
inline std::string runWithDisplay(const std::string& exe) {
  return "env MORVANDEL_XVFB_WM=jwm " + environment() + " " + MORVANDEL_WITH_XVFB + " bash " +
         quoted(std::string(MORVANDEL_SOURCE_DIR) + "/tests/windows/wine-run.sh") + " " + quoted(exe);
}

// The command that asks Windows through tests/windows/probe (the Windows
// build's morvandel-probe.exe) while a program runs in the shared prefix:
// `words` are its arguments, already quoted. It leaves the prefix's server
// running for that program.
inline std::string probe(const std::string& words) {
  return "env " + environment() + " wine " + quoted(program("morvandel-probe.exe")) + " " + words;
}

// The texts of the open windows whose title starts with `title` (as the
// probe lists them), once there is one on the game's display; "" after
// `ceilingSeconds`. With `text`, once one of them shows that text too.
inline std::string windowTexts(test::GameUnderX& game, const std::string& title, double ceilingSeconds,
                               const std::string& text = "") {
  std::string texts;
  auto shown = [&] {
    return texts.find("window: " + title) != std::string::npos && texts.find(text) != std::string::npos;
  };
  game.waitUntil(
      [&] {
        texts = game.run(probe("windows " + quoted(title)));
        return shown();
      },
      ceilingSeconds);
  return shown() ? texts : std::string();
}

// Clicks the button labelled `button` (without its '&') in a window whose
// title starts with `title`; false when there was none.
inline bool clickButton(test::GameUnderX& game, const std::string& title, const std::string& button) {
  return game.run(probe("click " + quoted(title) + " " + quoted(button)) + " && echo clicked") == "clicked";
}

// The player's %APPDATA% in the prefix, as a Unix path.
inline std::string appData() {
  const char* user = std::getenv("USER");
  std::string name = user && *user ? user : "";
  if (name.empty()) runCommand("id -un", &name);
  while (!name.empty() && name.back() == '\n') name.pop_back();
  return prefix() + "/drive_c/users/" + name + "/AppData/Roaming";
}


// The game's environment for test::GameUnderX: the shared prefix, the
// Windows program in the place of ./morvandel, and wine's ALSA output into
// dir/sound/, a WAV file for each stream it opens.
inline std::string gameEnvironment(const TempDir& dir) {
  std::filesystem::create_directories(dir.file("sound"));
  test::writeText(dir.file("alsa.conf"), "pcm.!default { type file; slave.pcm \"null\"; file \"|cat > " +
                                             dir.file("sound") + "/stream-$$.wav\"; format \"wav\" }\n");
  const std::string command = "bash " + std::string(MORVANDEL_SOURCE_DIR) + "/tests/windows/wine-run.sh " +
                              windowsPath(program("morvandel.exe"));
  return "MORVANDEL_XVFB_WM=jwm " + environment() + " ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:" +
         dir.file("alsa.conf") + " MORVANDEL_GAME_COMMAND=" + quoted(command);
}

// Whether any stream captured in dir/sound/ holds a sample louder than
// `level` (16-bit PCM after the 44-byte header ALSA writes; its sizes stay
// 0 while it runs).
inline bool soundHeard(const TempDir& dir, int level) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir.file("sound"), ec)) {
    const std::vector<unsigned char> b = test::readFile(entry.path().string());
    if (b.size() <= 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || b[34] != 16) continue;
    for (std::size_t at = 44; at + 1 < b.size(); at += 2) {
      const int sample = static_cast<std::int16_t>(b[at] | b[at + 1] << 8);
      if (sample > level || sample < -level) return true;
    }
  }
  return false;
}

// The Unix libraries mapped into the running `exe` (a Windows program's
// file name) of the shared prefix, one path a line: under wine a Windows
// process is a Unix one, and a GL driver it loads (Mesa, LLVM) shows
// there. Empty when no such process runs.
inline std::string unixLibrariesOf(const std::string& exe) {
  std::string found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    auto contents = [&](const char* name) {
      std::ifstream in(entry.path() / name, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string environ = contents("environ");
    if (contents("cmdline").find(exe) == std::string::npos ||
        environ.find(std::string("WINEPREFIX=") + prefix() + '\0') == std::string::npos) {
      continue;
    }
    std::ifstream maps(entry.path() / "maps");
    for (std::string line; std::getline(maps, line);) {
      const std::size_t path = line.find(" /");
      if (path == std::string::npos || line.find(".so", path) == std::string::npos) continue;
      const std::string library = line.substr(path + 1);
      if (found.find(library + "\n") == std::string::npos) found += library + "\n";
    }
  }
  return found;
}

}  // namespace test::wine
