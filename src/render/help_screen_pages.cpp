/*
 * Builds the help text one page at a time, putting the player's key names into the sentences and
 * the controls table. helpPage limits the page number and picks a builder; each builder returns a
 * fresh title and list of lines, and nothing is kept between calls.
 */
#include "render/help_screen_pages.h"

#include <algorithm>
#include <cstdio>

namespace {

// The font has no comma; its "-" shows the up and down arrows, "~" the
// action key, "<" and ">" arrows.

// One row of the controls' table: what it does, its key, its pad buttons.
std::string row(const char* what, const std::string& key, const char* pad) {
  // The key starts at column 12 and the pad text at column 28. The widths pad but never cut, so a
  // longer key pushes the pad text right; the whole row stops at 63 characters.
  char text[64];
  std::snprintf(text, sizeof text, "%-12s%-16s%s", what, key.c_str(), pad);
  return text;
}

HelpPage aim(const std::string& action) {
  return {"1/4  THE AIM",
          {"BLOCKS RISE UP THE LIFT ON THE LEFT", "AND SLIDE RIGHT ALONG THE TOP ROW", "OVER THE FLAPS.", "",
           "HOLD " + action + ": THEY WAIT ON TOP", "LET GO: THEY DROP INTO THE COLUMNS", "",
           "THREE OR MORE OF A KIND THAT TOUCH", "CLEAR. CLEARS RAISE THE LEVEL:",
           "FASTER BLOCKS MORE KINDS WIDER BOARD"}};
}

// The keys come in the order action, left, up, right, down, fast-forward. Up and down are
// therefore entries 2 and 4, and left and right, entries 1 and 3, are listed as the second way to
// move up and down.
HelpPage controls(const char (&keys)[6][kOptionKeyName]) {
  return {"2/4  THE CONTROLS",
          {"HOLD THE ACTION: THE FLAPS SHUT", "LET GO: THE FLAPS OPEN. BLOCKS DROP",
           row("", "KEY", "PAD"), row("ACTION", keys[0], "A START"), row("MENU UP", keys[2], "DPAD STICK"),
           row("MENU DOWN", keys[4], "DPAD STICK"), row("ALSO UP", keys[1], ""), row("ALSO DOWN", keys[3], ""),
           row("FAST REPLAY", keys[5], "RB"), row("TO TITLE", "ESC", "B BACK"), row("LEAGUE", "L", ""),
           "Z ENTER AND A CLICK ARE ACTIONS TOO", "P PAUSE  M MUTE  F11 SCREEN  F2 KEYS"}};
}

HelpPage scoring() {
  return {"3/4  SCORING AND CHAINS",
          {"EVERY BLOCK CLEARED SCORES.", "A CLEAR THAT FOLLOWS ANOTHER BEFORE", "THE CHAIN TIMER RUNS OUT IS A CHAIN:",
           "EVERY LINK OF IT SCORES MORE.", "THE BAR UNDER N CHAIN IS THE TIME LEFT.", "",
           "A BOMB BLASTS ITS ROW ITS COLUMN", "AND ITS CORNERS WHEN A BLOCK", "LANDS ON IT."}};
}

HelpPage heat(const std::string& action) {
  return {"4/4  HEAT AND GAME OVER",
          {"SHUT FLAPS HEAT THE GAUGE LEFT OF THE", "BOARD. WAITING BLOCKS HEAT IT FASTER.",
           "OPEN FLAPS COOL IT.", "FULL: OVERHEAT. THE FLAPS OPEN FOR", "A MOMENT WHATEVER YOU PRESS.", "",
           "A FIELD FULL FOR TWO SECONDS WITH NO", "CHAIN RUNNING: GAME OVER.",
           "THEN TAP " + action + ": BACK TO TITLE"}};
}

}  // namespace

HelpPage helpPage(int page, const char (&keys)[6][kOptionKeyName]) {
  // Clamping makes a negative page show the first one, and a page past the end show the last.
  switch (std::clamp(page, 0, kHelpPages - 1)) {
    case 0: return aim(keys[0]);
    case 1: return controls(keys);
    case 2: return scoring();
    default: return heat(keys[0]);
  }
}

const char* helpFooter() { return "< > OR ~ TURNS PAGES   F1 OR ESC: BACK"; }
