#include "game/files.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "game/atomic_file.h"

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

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openForReading(const std::string& path) {
  if (path.empty()) return File();
  return File(std::fopen(path.c_str(), "rb"));
}

std::int32_t readInt32(const unsigned char* p) {
  const std::uint32_t v = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                          static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  return static_cast<std::int32_t>(v);
}

std::uint16_t readUint16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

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

bool writeScores(const Game& game) {
  const std::string path = savePath(game, "score.dat");
  if (path.empty()) return false;
  std::vector<unsigned char> bytes;
  int written = 0;
  for (const List<ScoreEntry>* e = game.scores->next.get(); e && written < kScoreFileEntries;
       e = e->next.get(), ++written) {
    unsigned char record[kRecordBytes];
    putInt32(record, e->score);
    putInt32(record + 4, e->level);
    bytes.insert(bytes.end(), record, record + kRecordBytes);
  }
  AtomicFile file(path);
  if (!file.isOpen()) return false;
  file.write(bytes.data(), bytes.size());
  return file.commit();
}

}  // namespace

void loadScores(Game& game) {
  game.scores->destroyAfter();
  if (File f = openForReading(savePath(game, "score.dat"))) {
    List<ScoreEntry>* last = game.scores.get();
    unsigned char record[kRecordBytes];
    for (int i = 0; i < kScoreFileEntries && readRecord(f.get(), record); ++i) {
      last = last->pushFront();
      last->score = readInt32(record);
      last->level = readInt32(record + 4);
    }
  }
  game.replayExists = openForReading(savePath(game, "replay.dat")) ? 1 : 0;
}

void loadReplay(Game& game) {
  game.replayCursor = nullptr;
  game.replay = std::make_unique<List<ReplayEvent>>();
  File f = openForReading(savePath(game, "replay.dat"));
  if (!f) return;
  // Appending behind the last node keeps a long file linear to load.
  List<ReplayEvent>* last = game.replay.get();
  unsigned char record[kRecordBytes];
  for (long n = 0; n < kMaxReplayEvents && readRecord(f.get(), record); ++n) {
    last = last->pushFront();
    last->frame = readInt32(record);
    last->keys = readUint16(record + 4);
  }
}

bool recordRun(Game& game) {
  game.newRank = -1;
  List<ScoreEntry>* at = game.scores.get();
  int place = 0;
  while (at->next && at->next->score >= game.score) {
    at = at->next.get();
    ++place;
  }
  List<ScoreEntry>* entry = at->pushFront();
  entry->score = game.score;
  entry->level = game.level;
  game.newRank = place;

  const bool replaySaved = (game.newRank == 0 || game.replayExists == 0) ? saveReplay(game) : true;
  return writeScores(game) && replaySaved;
}

bool saveReplay(Game& game) {
  const std::string path = savePath(game, "replay.dat");
  if (path.empty() || !game.replay) return false;
  std::vector<unsigned char> bytes;
  for (const List<ReplayEvent>* e = game.replay->next.get(); e; e = e->next.get()) {
    unsigned char record[kRecordBytes] = {};  // the reserved bytes stay 0
    putInt32(record, e->frame);
    putUint16(record + 4, e->keys);
    bytes.insert(bytes.end(), record, record + kRecordBytes);
  }
  AtomicFile file(path);
  if (!file.isOpen()) return false;
  file.write(bytes.data(), bytes.size());
  // A failed replacement leaves the old file, if any, and the flag as they were.
  if (!file.commit()) return false;
  game.replayExists = 1;
  return true;
}
