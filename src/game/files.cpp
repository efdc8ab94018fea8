#include "game/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "game/atomic_file.h"
#include "game/folder_lock.h"
#include "platform/platform.h"
#include "shared/c_file.h"
#include "shared/little_endian.h"

namespace {

constexpr int kScoreFileEntries = 10;
constexpr std::size_t kRecordBytes = 8;
constexpr std::size_t kPathLimit = 256;  // bytes, with the terminating zero
// A replay holds at most one event per tick; 2^23 events are over 38 hours
// of a key change every tick. Records beyond them are ignored, so that no
// file, however large, can exhaust the memory (about 256 MiB of nodes).
constexpr long kMaxReplayEvents = 1l << 23;

// An empty path stands for one that cannot be opened (it would not fit).
std::string savePath(const Game& game, const char* name) {
  std::string path = game.saveFolder + "/" + name;
  if (path.size() + 1 > kPathLimit) return std::string();
  return path;
}

using File = UniqueFile;

// A pipe or a device in place of a save file counts as missing.
File openForReading(const std::string& path) {
  if (path.empty()) return File();
  return File(platform::openRegularFile(path));
}

std::int32_t readInt32(const unsigned char* p) { return static_cast<std::int32_t>(readLe32(p)); }

void putInt32(unsigned char* p, std::int32_t value) {
  const std::uint32_t v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

void putUint16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

bool readRecord(std::FILE* f, unsigned char (&record)[kRecordBytes]) {
  return std::fread(record, 1, kRecordBytes, f) == kRecordBytes;
}

std::vector<unsigned char> scoreBytes(const Game& game) {
  std::vector<unsigned char> bytes;
  const std::size_t rows = std::min<std::size_t>(game.scores.size(), kScoreFileEntries);
  bytes.reserve(rows * kRecordBytes);
  for (std::size_t i = 0; i < rows; ++i) {
    unsigned char record[kRecordBytes];
    putInt32(record, game.scores[i].score);
    putInt32(record + 4, game.scores[i].level);
    bytes.insert(bytes.end(), record, record + kRecordBytes);
  }
  return bytes;
}

std::vector<unsigned char> replayBytes(const Game& game) {
  std::vector<unsigned char> bytes;
  // Event 0 is the head, which no file holds.
  if (game.replay.size() > 1) bytes.reserve((game.replay.size() - 1) * kRecordBytes);
  for (std::size_t i = 1; i < game.replay.size(); ++i) {
    unsigned char record[kRecordBytes] = {};  // the reserved bytes stay 0
    putInt32(record, game.replay[i].frame);
    putUint16(record + 4, game.replay[i].keys);
    bytes.insert(bytes.end(), record, record + kRecordBytes);
  }
  return bytes;
}

// The table as "score.dat" holds it now, or false (the list untouched) when
// the file cannot be read.
bool readScores(Game& game) {
  File f = openForReading(savePath(game, "score.dat"));
  if (!f) return false;
  game.scores.clear();
  unsigned char record[kRecordBytes];
  for (int i = 0; i < kScoreFileEntries && readRecord(f.get(), record); ++i) {
    game.scores.push_back(ScoreEntry{readInt32(record), readInt32(record + 4)});
  }
  return true;
}

int replayFileExists(const Game& game) { return openForReading(savePath(game, "replay.dat")) ? 1 : 0; }

}  // namespace

void loadScores(Game& game) {
  game.scores.clear();
  readScores(game);
  game.replayExists = replayFileExists(game);
}

void loadReplay(Game& game) {
  game.replay.assign(1, ReplayEvent{});
  game.replayCursor = 0;
  File f = openForReading(savePath(game, "replay.dat"));
  if (!f) return;
  // The file's length, capped, sizes the table once; a file that shrinks or
  // grows meanwhile only reads fewer records or leaves the rest unread.
  std::fseek(f.get(), 0, SEEK_END);
  const long length = std::ftell(f.get());
  std::rewind(f.get());
  if (length > 0) game.replay.reserve(1 + static_cast<std::size_t>(std::min(length / 8, kMaxReplayEvents)));
  unsigned char record[kRecordBytes];
  for (long n = 0; n < kMaxReplayEvents && readRecord(f.get(), record); ++n) {
    game.replay.push_back(ReplayEvent{readInt32(record), readLe16(record + 4), 0});
  }
}

bool recordRun(Game& game, const ScoreEntry& run, SaveFailure* failure) {
  // Another copy of the game in the same folder may have recorded runs since
  // this one read the table: the run goes into the table as it is on disk
  // now, and first place is decided against that.
  const FolderLock lock(game.saveFolder);
  readScores(game);
  game.replayExists = replayFileExists(game);

  // Behind every row of at least its points: a tie goes below.
  std::size_t place = 0;
  while (place < game.scores.size() && game.scores[place].score >= run.score) ++place;
  game.scores.insert(game.scores.begin() + static_cast<std::ptrdiff_t>(place), run);
  game.newRank = static_cast<int>(place);

  // Both files are made whole first; the replay replaces the old one only
  // once the table has, so that a crash or a failure between them can never
  // pair a table with the replay of a run it does not hold as first. A
  // replay that cannot even be named (its path too long) is never read
  // either, so it does not hold the table back.
  const std::string scorePath = savePath(game, "score.dat");
  const std::string replayPath = savePath(game, "replay.dat");
  const bool replayDue = (game.newRank == 0 || game.replayExists == 0) && !game.replay.empty();
  const bool replayWritable = replayDue && !replayPath.empty();
  auto failed = [&](const char* name, const std::string& path, int error) {
    if (failure) *failure = SaveFailure{path.empty() ? game.saveFolder + "/" + name : path, std::strerror(error)};
    return false;
  };
  if (scorePath.empty()) return failed("score.dat", scorePath, ENAMETOOLONG);
  // Saves killed halfway leave at most one file each; the next save clears them.
  removeLeftover(scorePath);
  if (!replayPath.empty()) removeLeftover(replayPath);
  AtomicFile table(scorePath);
  AtomicFile replay(replayPath);
  if (!table.prepare(scoreBytes(game))) return failed("score.dat", scorePath, table.error());
  if (replayWritable && !replay.prepare(replayBytes(game))) return failed("replay.dat", replayPath, replay.error());
  if (!table.commit()) return failed("score.dat", scorePath, table.error());
  if (!replayWritable) return !replayDue || failed("replay.dat", replayPath, ENAMETOOLONG);
  if (!replay.commit()) return failed("replay.dat", replayPath, replay.error());
  game.replayExists = 1;
  return true;
}

bool saveReplay(Game& game) {
  const std::string path = savePath(game, "replay.dat");
  if (path.empty() || game.replay.empty()) return false;
  const FolderLock lock(game.saveFolder);
  AtomicFile file(path);
  // A failed replacement leaves the old file, if any, and the flag as they were.
  if (!file.prepare(replayBytes(game)) || !file.commit()) return false;
  game.replayExists = 1;
  platform::savesChanged(game.saveFolder);
  return true;
}
