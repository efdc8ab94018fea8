/*
 * Saves an unfinished live run as its key changes plus a digest of its state, and rebuilds it by
 * simulation instead of loading that state. On the way out, keepRun takes the bytes from
 * keptRunBytes and hands them to replaceAsOne under the folder's lock. On the way back,
 * readKeptRun bounds and loads the file, parseKeptRun checks it, and resumeKeptRun plays the keys
 * through runTick on a copy of the game. Both directions use keptRunDigest, so what it leaves out
 * must suit the keeping and the resuming side alike.
 */
#include "game/kept_run.h"

#include <cerrno>
#include <cstring>

#include "game/joint_save.h"
#include "game/save_folder.h"
#include "game/tick.h"
#include "game/title_menu.h"
#include "platform/platform.h"
#include "platform/save_files.h"
#include "shared/c_file.h"
#include "shared/little_endian.h"

namespace {

constexpr unsigned char kMagic[4] = {'M', 'V', 'K', 'R'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderBytes = 24;
constexpr std::size_t kEventBytes = 8;
constexpr KeyMask kAllSlots = (1u << kKeySlotCount) - 1;

std::string keptPath(const Game& game) { return game.saveFolder + "/" + kKeptRunFileName; }

// Low byte first whatever the host's order: 0x01020304 is stored as 04 03 02 01.
void put32(std::vector<unsigned char>& bytes, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

}  // namespace

bool runCanBeKept(const Game& game) {
  return game.mode == GameMode::Play && game.replaying == 0 && game.playTicks >= 1 &&
         game.playTicks <= kMaxKeptRunTicks && !game.replay.empty();
}

std::uint64_t keptRunDigest(const Game& game) {
  // Works on a copy, since the fields below are blanked before hashing. They can differ between
  // keeping and resuming the same run: resumeKeptRun, for one, puts the cursor on GAME START and
  // drops RESUME.
  Game run = game;
  run.scores.clear();
  run.newRank = -1;
  run.replayExists = run.lastRunExists = run.resumeExists = 0;
  run.menuCursor = 0;
  for (float& y : run.menuItemY) y = 0;
  run.mouseX = run.mouseY = 0;
  run.quitRequested = 0;
  return stateDigest(run);
}

std::vector<unsigned char> keptRunBytes(const Game& game) {
  std::vector<unsigned char> bytes(kMagic, kMagic + 4);
  put32(bytes, kVersion);
  put32(bytes, static_cast<std::uint32_t>(game.playTicks));
  // The head event is left out of the count and the loop, as parseKeptRun puts it back. The empty
  // case avoids 0 - 1 wrapping around.
  put32(bytes, static_cast<std::uint32_t>(game.replay.empty() ? 0 : game.replay.size() - 1));
  const std::uint64_t digest = keptRunDigest(game);
  put32(bytes, static_cast<std::uint32_t>(digest));
  put32(bytes, static_cast<std::uint32_t>(digest >> 32));
  for (std::size_t i = 1; i < game.replay.size(); ++i) {
    put32(bytes, static_cast<std::uint32_t>(game.replay[i].frame));
    put32(bytes, game.replay[i].keys);  // the two reserved bytes stay 0
  }
  return bytes;
}

bool parseKeptRun(const std::vector<unsigned char>& bytes, KeptRun& run) {
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, 4) != 0) return false;
  const unsigned char* p = bytes.data();
  if (readLe32(p + 4) != kVersion) return false;
  const std::uint32_t ticks = readLe32(p + 8);
  const std::uint32_t count = readLe32(p + 12);
  // At most one event a tick, and none in the tick that began the run.
  if (ticks < 1 || ticks > static_cast<std::uint32_t>(kMaxKeptRunTicks) || count >= ticks) return false;
  // With count below 1,728,000 the product stays small, and an exact length keeps every read in
  // the loop inside the buffer.
  if (bytes.size() != kHeaderBytes + kEventBytes * count) return false;
  KeptRun read;
  read.playTicks = static_cast<int>(ticks);
  read.digest = readLe32(p + 16) | static_cast<std::uint64_t>(readLe32(p + 20)) << 32;
  read.events.reserve(count + 1);
  // The head also serves as the first `last`: the first stored event needs a frame of at least 1
  // and some key down.
  read.events.push_back(ReplayEvent{});
  for (std::uint32_t i = 0; i < count; ++i) {
    const unsigned char* e = p + kHeaderBytes + kEventBytes * i;
    const std::uint32_t frame = readLe32(e);
    const std::uint32_t keys = readLe32(e + 4);
    const ReplayEvent& last = read.events.back();
    // A change of the keys at a tick of the run after the last change.
    if (frame <= static_cast<std::uint32_t>(last.frame) || frame >= ticks) return false;
    // The keys are read with their two reserved bytes, so a nonzero reserved byte is refused too.
    if ((keys & ~static_cast<std::uint32_t>(kAllSlots)) != 0 || keys == last.keys) return false;
    read.events.push_back(ReplayEvent{static_cast<int>(frame), static_cast<KeyMask>(keys), 0});
  }
  // `run` is written only here, so a refused file leaves it as it was.
  run = std::move(read);
  return true;
}

KeptRunFile readKeptRun(const Game& game, KeptRun& run) {
  const std::string path = keptPath(game);
  platform::NameHolder holder = platform::NameHolder::Nothing;
  if (platform::whatHolds(path, holder) == 0 && holder == platform::NameHolder::Nothing) return KeptRunFile::Missing;
  UniqueFile f(platform::openRegularFile(path));
  if (!f) return KeptRunFile::Damaged;
  // 24 + 8 * 1,728,000 = 13,824,024 bytes; reading stops within one chunk of passing it.
  const std::size_t limit = kHeaderBytes + kEventBytes * static_cast<std::size_t>(kMaxKeptRunTicks);
  std::vector<unsigned char> bytes;
  unsigned char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, f.get())) > 0;) {
    bytes.insert(bytes.end(), chunk, chunk + got);
    if (bytes.size() > limit) return KeptRunFile::Damaged;
  }
  // fread returns 0 at the end and on an error alike; without this a failed read would pass for a
  // short file.
  if (std::ferror(f.get())) return KeptRunFile::Damaged;
  return parseKeptRun(bytes, run) ? KeptRunFile::Read : KeptRunFile::Damaged;
}

bool keepRun(const Game& game, std::string& error) {
  if (game.createSaveFolder && !makeSaveFolder(game.saveFolder, error)) return false;
  // As the table's save: only another program holding the folder stops it;
  // a folder that takes no lock (some systems, wine) is written all the same.
  const platform::FolderLock lock(game.saveFolder);
  if (lock.error() == EWOULDBLOCK) {
    error = "another program kept the save folder locked";
    return false;
  }
  StepFailure failure;
  const bool kept = replaceAsOne(game.saveFolder, {NewFile{keptPath(game), keptRunBytes(game)}}, failure);
  if (!kept) error = failure.path + ": " + std::strerror(failure.error);
  platform::savesChanged(game.saveFolder);
  return kept;
}

int forgetKeptRun(const Game& game) {
  const int error = platform::removeFile(keptPath(game));
  platform::savesChanged(game.saveFolder);
  return error;
}

std::string setKeptRunAside(const Game& game) {
  const std::string path = keptPath(game);
  const std::string aside = path + ".damaged";
  platform::NameHolder holder = platform::NameHolder::Nothing;
  // Only a file is moved; anything else under the name stays untouched.
  if (platform::whatHolds(path, holder) != 0 || holder != platform::NameHolder::File) return std::string();
  const bool moved = platform::replaceFile(path, aside) == 0;
  if (!moved) platform::removeFile(path);
  platform::savesChanged(game.saveFolder);
  return moved ? aside : std::string();
}

bool resumeKeptRun(Game& game, const KeptRun& run, int& musicSectionFrom) {
  Game trial = game;
  trial.resumeExists = 0;
  layOutTitleMenu(trial);
  // GAME START tapped at the title, as a player starts a run: the tick of
  // the tap is the run's first.
  trial.mode = GameMode::Title;
  // Below 2, applyInput would forget the hold of the previous tick and the tap would be missed.
  trial.modeTicks = 2;
  trial.menuCursor = MenuGameStart;
  trial.lastActionHold = 0;
  // A latch left set while Esc is up would make handleEscape ask to quit on the first tick.
  trial.escapeLatch = 0;
  for (int& hold : trial.keyHold) hold = 0;
  // Space counts to 1 here and falls to 0 in the next tick, which isTap takes as a tap.
  runTick(trial, TickCommand{keyBit(KeySpace), false, 0, 0});
  runTick(trial, TickCommand{});
  if (trial.mode != GameMode::Play || trial.playTicks != 1) return false;
  musicSectionFrom = -1;
  std::size_t next = 1;
  KeyMask keys = 0;
  while (trial.playTicks < run.playTicks) {
    // An event holds from the tick whose playTicks is its frame.
    while (next < run.events.size() && run.events[next].frame <= trial.playTicks) keys = run.events[next++].keys;
    // The keys go in as device input of a live run, so applyInput records them again and the
    // replay grows back with the run. With events at frames 5 and 9 and 20 ticks kept, the first
    // mask covers ticks 5 to 8 and the second 9 to 19.
    const TickOutput out = runTick(trial, TickCommand{keys, false, 0, 0});
    if (out.musicSectionFrom >= 0) musicSectionFrom = out.musicSectionFrom;
    if (trial.mode != GameMode::Play) return false;  // ended before it was kept: not this run
  }
  if (keptRunDigest(trial) != run.digest) return false;
  // What lies outside the run is the game's now.
  trial.mouseX = game.mouseX;
  trial.mouseY = game.mouseY;
  game = std::move(trial);
  return true;
}
