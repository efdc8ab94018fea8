// The player's remembered choices: the window's scale, fullscreen and mute,
// kept in "settings.ini" in the player's settings folder.
//
// The file is outside input. One that is missing, too large, not a regular
// file or not text gives the defaults, which are the game as it is without
// a file; a damaged line is skipped and the others count. The game never
// stops over it.
#pragma once

#include <cstddef>
#include <string>

// Window sizes offered, in multiples of the 640 x 480 client area.
constexpr int kMinScale = 1;
constexpr int kMaxScale = 4;
// A settings file longer than this (bytes) is not read: a real one has
// three short lines.
constexpr std::size_t kMaxSettingsBytes = 4096;
constexpr const char* kSettingsFileName = "settings.ini";

// Volumes, in tenths of the full volume.
constexpr int kMaxVolume = 10;

// The keyboard keys the player may choose for the game's keys, in the
// options' order, with their names in the file.
enum class BoundKey { Action, Left, Up, Right, Down, FastForward };
constexpr int kBoundKeyCount = 6;
extern const char* const kBoundKeyNames[kBoundKeyCount];  // "key_action" ...

struct Settings {
  int scale = 1;            // window size in multiples of the client area, kMinScale..kMaxScale
  bool fullscreen = false;  // the picture on the whole desktop instead of a window
  bool muted = false;       // effects and music silent
  int musicVolume = kMaxVolume;    // tenths of full volume, 0..kMaxVolume
  int effectsVolume = kMaxVolume;  // tenths of full volume, 0..kMaxVolume
  // The name of the keyboard key for each BoundKey (platform/key_names.h: "X",
  // "Left Shift", "ù"); empty for the game's own (Space, the arrows, either
  // Ctrl).
  // Replays record key slots, so a run plays back whatever keys played it.
  std::string keys[kBoundKeyCount];
  // The player has finished a run that scored: the title and START no
  // longer show how to play.
  bool taught = false;
  // The player's name (game/player_name.h), kept with each hiscore row and
  // sent with each run to the league; empty until the player types one.
  std::string name;
  // The league's address ("http://HOST:PORT" or "https://...", no path);
  // empty: none, and nothing ever leaves the machine.
  std::string leagueUrl;
  // Finished runs go to the league; only with an address.
  bool leagueOn = false;
};

// Whether `url` can be the league's address: "http://" or "https://" then
// up to kMaxLeagueUrl visible characters with no space.
bool validLeagueUrl(const std::string& url);
constexpr std::size_t kMaxLeagueUrl = 200;

inline bool operator==(const Settings& a, const Settings& b) {
  for (int i = 0; i < kBoundKeyCount; ++i) {
    if (a.keys[i] != b.keys[i]) return false;
  }
  return a.scale == b.scale && a.fullscreen == b.fullscreen && a.muted == b.muted &&
         a.musicVolume == b.musicVolume && a.effectsVolume == b.effectsVolume && a.taught == b.taught &&
         a.name == b.name && a.leagueUrl == b.leagueUrl && a.leagueOn == b.leagueOn;
}
inline bool operator!=(const Settings& a, const Settings& b) { return !(a == b); }

// The settings a file's text gives. Lines are "name=value" (spaces around
// either allowed), blank, a comment ("#" or ";") or a "[section]". Known
// names: "scale" (1 to 4), "fullscreen", "mute" and "taught" (0 or 1), "music_volume"
// and "effects_volume" (0 to 10), and the key names "key_action",
// "key_left", "key_up", "key_right", "key_down", "key_fast_forward" (up to
// 32 bytes of UTF-8 text, not a name the commands keep (keyNameText); empty
// for the game's own key), "name" (validPlayerName), "league_url"
// (validLeagueUrl) and "league" (0 or 1). Lines may end in CR LF. A name the game
// does not know is skipped; any other line, or a known name with a value out
// of range, is damaged: it is skipped and `damaged` (when given) is set. A
// text with a NUL byte is damaged whole and gives the defaults.
Settings parseSettings(const std::string& text, bool* damaged = nullptr);

// The file's text for `settings`, which parseSettings reads back the same.
std::string settingsText(const Settings& settings);

// Reads folder/settings.ini. An empty folder, or a file that is missing, not
// a regular file (a folder, a pipe, a device) or longer than
// kMaxSettingsBytes gives the defaults; damaged lines are skipped, and a
// text with a NUL byte gives the defaults. Only a damaged, binary or
// oversized file is worth a line on stderr, which `warning` receives (empty
// otherwise); it says what was used.
Settings loadSettings(const std::string& folder, std::string& warning);

// Writes folder/settings.ini whole: to a temporary file, then renamed over
// the old one, so that a crash never leaves half a file. Makes the folder
// (and missing folders above it) with mode 0700 first. A link is followed,
// and the file it leads to replaced, but only a regular file (or none):
// anything else under the name is left alone. False with the reason in
// `error`; the old file then stays as it was.
bool saveSettings(const std::string& folder, const Settings& settings, std::string& error);
