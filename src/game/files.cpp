#include "game/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "game/chains.h"
#include "game/joint_save.h"
#include "game/spawning.h"
#include "platform/platform.h"
#include "platform/save_files.h"
#include "shared/c_file.h"
#include "shared/little_endian.h"

namespace {

constexpr int kScoreFileEntries = 10;
constexpr std::size_t kRecordBytes = 8;
// A replay holds at most one event per tick; 2^23 events are over 38 hours
// of a key change every tick. Records beyond them are ignored, so that no
// file, however large, can exhaust the memory (about 256 MiB of nodes).
constexpr long kMaxReplayEvents = 1l << 23;

std::string savePath(const Game& game, const char* name) { return game.saveFolder + "/" + name; }

// The files one save replaces together, the table first.
std::vector<std::string> savedFiles(const Game& game) {
  return {savePath(game, "score.dat"), savePath(game, "replay.dat")};
}

using File = UniqueFile;

// A pipe or a device in place of a save file counts as missing.
File openForReading(const std::string& path) {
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

// Moves a table holding rows no run can produce to "score.dat.damaged",
// so that nothing of it is lost, and puts `rows` (those that can be real)
// in its place.
void keepDamagedTable(const Game& game, const std::vector<unsigned char>& rows, int dropped) {
  const std::string path = savePath(game, "score.dat");
  const std::string kept = path + ".damaged";
  int error = platform::replaceFile(path, kept);
  StepFailure step;
  if (error == 0 && !replaceAsOne(game.saveFolder, {NewFile{path, rows}}, step)) error = step.error;
  const int left = static_cast<int>(rows.size() / kRecordBytes);
  if (error == 0) {
    std::fprintf(stderr, "morvandel: %s held %d row%s no run can produce; kept as %s, the table goes on with %d\n",
                 path.c_str(), dropped, dropped == 1 ? "" : "s", kept.c_str(), left);
  } else {
    std::fprintf(stderr, "morvandel: %s held %d row%s no run can produce (not kept beside: %s); the table goes on with %d\n",
                 path.c_str(), dropped, dropped == 1 ? "" : "s", std::strerror(error), left);
  }
}

// The table as "score.dat" holds it now, or false (the list untouched) when
// the file cannot be read. Only rows a run can produce are taken; a table
// holding others is set aside (keepDamagedTable). The caller holds the lock.
bool readScores(Game& game) {
  File f = openForReading(savePath(game, "score.dat"));
  if (!f) return false;
  game.scores.clear();
  std::vector<unsigned char> kept;
  int dropped = 0;
  unsigned char record[kRecordBytes];
  for (int i = 0; i < kScoreFileEntries && readRecord(f.get(), record); ++i) {
    const std::int32_t score = readInt32(record);
    const std::int32_t level = readInt32(record + 4);
    if (!scoreRowCanBeReal(score, level)) {
      ++dropped;
      continue;
    }
    game.scores.push_back(ScoreEntry{score, level});
    kept.insert(kept.end(), record, record + kRecordBytes);
  }
  f.reset();
  if (dropped > 0) keepDamagedTable(game, kept, dropped);
  return true;
}

int replayFileExists(const Game& game) { return openForReading(savePath(game, "replay.dat")) ? 1 : 0; }

}  // namespace

bool scoreRowCanBeReal(std::int32_t score, std::int32_t level) {
  static const int highest = highestReachableLevel();
  return score >= 0 && score % kScoreUnit == 0 && level >= 1 && level <= highest;
}

void loadScores(Game& game) {
  // A save a kill interrupted is finished or undone before the files are read.
  const platform::FolderLock lock(game.saveFolder);
  StepFailure ignored;
  if (lock.held()) finishInterruptedSave(game.saveFolder, savedFiles(game), ignored);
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
  auto failed = [&](const StepFailure& step) {
    if (failure) *failure = SaveFailure{step.path, std::strerror(step.error)};
    return false;
  };
  // Another copy of the game in the same folder may have recorded runs since
  // this one read the table: the run goes into the table as it is on disk
  // now, and first place is decided against that.
  const platform::FolderLock lock(game.saveFolder);
  StepFailure step;
  const bool settled = !lock.held() || finishInterruptedSave(game.saveFolder, savedFiles(game), step);
  readScores(game);
  game.replayExists = replayFileExists(game);

  // Behind every row of at least its points: a tie goes below.
  std::size_t place = 0;
  while (place < game.scores.size() && game.scores[place].score >= run.score) ++place;
  game.scores.insert(game.scores.begin() + static_cast<std::ptrdiff_t>(place), run);
  game.newRank = static_cast<int>(place);
  if (!settled) return failed(step);

  // The table and the replay change as one (joint_save.h), so that no
  // crash or failure can pair a table with the replay of a run it does not
  // hold as first.
  std::vector<NewFile> files{{savePath(game, "score.dat"), scoreBytes(game)}};
  const bool replayDue = (game.newRank == 0 || game.replayExists == 0) && !game.replay.empty();
  if (replayDue) files.push_back({savePath(game, "replay.dat"), replayBytes(game)});
  if (!replaceAsOne(game.saveFolder, files, step)) return failed(step);
  if (replayDue) game.replayExists = 1;
  return true;
}
