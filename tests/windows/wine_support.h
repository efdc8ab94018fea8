// The Windows build under wine, for the tests of tests/windows: the shared
// prefix, paths as a Windows program sees them, and runs of its programs.
#pragma once

#include <cstdlib>
#include <string>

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

}  // namespace test::wine
