// A live run that the window's close or a signal cut short, kept in
// "kept_run.dat" beside the saves so that the next start can take it up
// (RESUME on the title). What is kept is the run's key changes and how far
// it had come: taking it up plays those keys again from a fresh run, so
// the run goes on with its whole replay, and is recorded once when it ends.
// The digest of the state it had come to makes sure it is the same run.
//
// "kept_run.dat", little-endian: "MVKR", version (uint32, 1), the ticks
// played (int32), the number of events (uint32), the digest (uint64), then
// the events as "replay.dat" holds them (frame int32, keys uint16, 2 bytes 0).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"

constexpr const char* kKeptRunFileName = "kept_run.dat";
// The longest run kept, in ticks (8 hours): taking one up plays it all again.
constexpr int kMaxKeptRunTicks = 60 * 60 * 60 * 8;

struct KeptRun {
  int playTicks = 0;          // Game::playTicks when it was kept, 1..kMaxKeptRunTicks
  std::uint64_t digest = 0;   // keptRunDigest of the game then
  std::vector<ReplayEvent> events;  // its key changes, the head (0, 0) first
};

// Whether `game` holds a run worth keeping: a live run in play.
bool runCanBeKept(const Game& game);
// The digest of the run's state: the whole game's (stateDigest) but for
// what lies outside the run (the table, the menu's offers, rows and mark,
// the pointer, the quit flag).
std::uint64_t keptRunDigest(const Game& game);

// The file's bytes for the run of `game`; and back. parseKeptRun is false
// for anything a save did not write: another format or version, a length
// that disagrees with the count, events out of order or outside the run,
// keys beyond the ten slots.
std::vector<unsigned char> keptRunBytes(const Game& game);
bool parseKeptRun(const std::vector<unsigned char>& bytes, KeptRun& run);

enum class KeptRunFile { Missing, Read, Damaged };
// Reads "kept_run.dat" of game.saveFolder into `run`. A file too long for
// any run, or one that cannot be read, counts as Damaged.
KeptRunFile readKeptRun(const Game& game, KeptRun& run);
// Writes it for the run of `game`, as safely as the saves are (a whole
// temporary file, then the rename, under the folder's lock), making the
// save folder first when the game asks for that. False with the reason in
// `error`.
bool keepRun(const Game& game, std::string& error);
// Removes "kept_run.dat" (a run taken up or declined). 0 or an errno value.
int forgetKeptRun(const Game& game);
// Renames a file that is not to be trusted to "kept_run.dat.damaged"
// (replacing an older one); its name, or empty when it could not be moved
// (it is then removed, or left where nothing can remove it).
std::string setKeptRunAside(const Game& game);

// Takes up `run` in `game`, which stands at the title: a fresh live run
// plays the kept keys tick by tick up to the kept tick, and must come to
// the kept digest. True with the run in `game` (its table, offers and
// pointer as they were; RESUME no longer offered) and `musicSectionFrom`
// the level-up's music switch of the last one met (-1 none); false with
// `game` as it was when the run does not come to the same state.
bool resumeKeptRun(Game& game, const KeptRun& run, int& musicSectionFrom);
