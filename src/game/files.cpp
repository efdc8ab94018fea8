#include "game/files.h"

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "game/chains.h"
#include "game/joint_save.h"
#include "game/player_name.h"
#include "game/spawning.h"
#include "platform/platform.h"
#include "platform/save_files.h"
#include "shared/c_file.h"
#include "shared/little_endian.h"

namespace {

constexpr std::size_t kRecordBytes = 8;
// A replay holds at most one event per tick; 2^23 events are over 38 hours
// of a key change every tick. Records beyond them are ignored, so that no
// file, however large, can exhaust the memory (about 256 MiB of nodes).
constexpr long kMaxReplayEvents = 1l << 23;

// A damaged file is copied byte by byte only where the system gives no
// second name to a file; one larger than this (bytes) is not.
constexpr long kMaxCopiedBytes = 1l << 20;
// Kept copies of damaged files: "<file>.damaged", then "<file>.damaged.2"
// and on, up to this many.
constexpr int kMaxKeptCopies = 1000;

std::string savePath(const Game& game, const char* name) { return game.saveFolder + "/" + name; }

using File = UniqueFile;
using Bytes = std::vector<unsigned char>;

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

// One record; false at the end of the file or on a read error (ferror).
bool readRecord(std::FILE* f, unsigned char (&record)[kRecordBytes]) {
  return std::fread(record, 1, kRecordBytes, f) == kRecordBytes;
}

// The whole of a file of at most `limit` bytes; false when it is missing,
// larger or cannot be read.
bool readSmallFile(const std::string& path, long limit, Bytes& bytes) {
  File f = openForReading(path);
  if (!f) return false;
  bytes.assign(static_cast<std::size_t>(limit) + 1, 0);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f.get()));
  return !std::ferror(f.get()) && bytes.size() <= static_cast<std::size_t>(limit);
}

// Whether a temporary table is one a save wrote: whole records, at most
// ten, every row one a run can produce, best first.
TemporaryFile checkTable(const std::string& temporary) {
  File f = openForReading(temporary);
  if (!f) return TemporaryFile::Unreadable;
  Bytes bytes(kScoreFileEntries * kRecordBytes + 1);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f.get()));
  if (std::ferror(f.get())) return TemporaryFile::Unreadable;
  if (bytes.size() > kScoreFileEntries * kRecordBytes || bytes.size() % kRecordBytes != 0) return TemporaryFile::Broken;
  for (std::size_t at = 0; at < bytes.size(); at += kRecordBytes) {
    const std::int32_t score = readInt32(&bytes[at]);
    if (!scoreRowCanBeReal(score, readInt32(&bytes[at + 4]))) return TemporaryFile::Broken;
    if (at > 0 && score > readInt32(&bytes[at - kRecordBytes])) return TemporaryFile::Broken;
  }
  return TemporaryFile::Whole;
}

// Whether a temporary replay is one a save wrote: whole records in frame
// order, no more than a replay can hold.
TemporaryFile checkReplay(const std::string& temporary) {
  File f = openForReading(temporary);
  if (!f) return TemporaryFile::Unreadable;
  unsigned char record[kRecordBytes];
  std::int32_t last = 0;
  for (long n = 0;; ++n) {
    const std::size_t got = std::fread(record, 1, kRecordBytes, f.get());
    if (std::ferror(f.get())) return TemporaryFile::Unreadable;
    if (got == 0) return TemporaryFile::Whole;
    if (got != kRecordBytes || n >= kMaxReplayEvents || readInt32(record) < last) return TemporaryFile::Broken;
    last = readInt32(record);
  }
}

// "names.dat" gives the table's rows their players' names, beside a
// "score.dat" whose format older builds read: one line a row, "SCORE LEVEL
// NAME", the name empty when none is known. A line counts only for the row
// of its score and level, so a table an older build changed keeps the names
// of the rows it did not touch, and a damaged line only loses its name.
constexpr const char* kNamesFile = "names.dat";
// The file's longest line: two numbers, two spaces, a name, a line end.
constexpr std::size_t kMaxNamesLine = 11 + 1 + 11 + 1 + kMaxPlayerName + 1;

struct NamedRow {
  ScoreEntry row;
  std::string name;
};

// One line of "names.dat" (without its line end); false when it is none a
// save writes.
bool parseNamesLine(const std::string& line, NamedRow& out) {
  const std::size_t first = line.find(' ');
  const std::size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
  if (second == std::string::npos) return false;
  const auto number = [](const std::string& digits, std::int32_t& value) {
    if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    const long long n = std::stoll(digits);
    if (n > INT32_MAX) return false;
    value = static_cast<std::int32_t>(n);
    return true;
  };
  out.name = line.substr(second + 1);
  return number(line.substr(0, first), out.row.score) && number(line.substr(first + 1, second - first - 1), out.row.level) &&
         (out.name.empty() || validPlayerName(out.name));
}

// The lines of a names file's `text`; false when one of them is damaged
// (the good ones are still in `rows`).
bool parseNames(const std::string& text, std::vector<NamedRow>& rows) {
  bool whole = true;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    const bool ended = end != std::string::npos;
    if (!ended) end = text.size();
    NamedRow named;
    if (ended && parseNamesLine(text.substr(start, end - start), named)) rows.push_back(named);
    else whole = false;
    start = end + 1;
  }
  return whole;
}

// Whether a temporary names file is one a save wrote: at most ten lines,
// every one whole.
TemporaryFile checkNames(const std::string& temporary) {
  Bytes bytes;
  File f = openForReading(temporary);
  if (!f) return TemporaryFile::Unreadable;
  bytes.assign(kScoreFileEntries * kMaxNamesLine + 1, 0);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f.get()));
  if (std::ferror(f.get())) return TemporaryFile::Unreadable;
  std::vector<NamedRow> rows;
  const bool whole = parseNames(std::string(bytes.begin(), bytes.end()), rows);
  return whole && rows.size() <= static_cast<std::size_t>(kScoreFileEntries) ? TemporaryFile::Whole : TemporaryFile::Broken;
}

// The names of `rows` as "names.dat" holds them: each row takes the next
// line of its score and level, in order; a row without one has none.
std::vector<std::string> namesOfRows(const Game& game, const std::vector<ScoreEntry>& rows) {
  Bytes bytes;
  std::vector<NamedRow> lines;
  if (readSmallFile(savePath(game, kNamesFile), kScoreFileEntries * kMaxNamesLine, bytes)) {
    parseNames(std::string(bytes.begin(), bytes.end()), lines);
  }
  std::vector<std::string> names(rows.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = next; j < lines.size(); ++j) {
      if (lines[j].row.score != rows[i].score || lines[j].row.level != rows[i].level) continue;
      names[i] = lines[j].name;
      next = j + 1;
      break;
    }
  }
  return names;
}

// The files one save replaces together, the table first.
std::vector<JointFile> savedFiles(const Game& game) {
  return {{savePath(game, "score.dat"), checkTable},
          {savePath(game, "replay.dat"), checkReplay},
          {savePath(game, kNamesFile), checkNames}};
}

Bytes scoreBytes(const Game& game) {
  Bytes bytes;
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

Bytes namesBytes(const Game& game) {
  std::string text;
  const std::size_t rows = std::min<std::size_t>(game.scores.size(), kScoreFileEntries);
  for (std::size_t i = 0; i < rows; ++i) {
    const std::string name = i < game.scoreNames.size() && validPlayerName(game.scoreNames[i]) ? game.scoreNames[i] : "";
    text += std::to_string(game.scores[i].score) + " " + std::to_string(game.scores[i].level) + " " + name + "\n";
  }
  return Bytes(text.begin(), text.end());
}

Bytes replayBytes(const Game& game) { return replayFileBytes(game.replay); }

// The table as "score.dat" holds it.
struct TableOnDisk {
  std::vector<ScoreEntry> rows;  // those a run can produce, in file order
  Bytes bytes;                   // their records
  int dropped = 0;               // rows no run can produce
  bool firstDropped = false;     // whether the first row is one of them
};

// Reads "score.dat" into `table`: 0, or the errno value of why it cannot
// be read. A missing file, or one that is no file, holds no rows.
int readTable(const std::string& path, TableOnDisk& table) {
  errno = 0;
  File f = openForReading(path);
  if (!f) return errno == 0 || errno == ENOENT || errno == ENOTDIR ? 0 : errno;
  unsigned char record[kRecordBytes];
  for (int i = 0; i < kScoreFileEntries && readRecord(f.get(), record); ++i) {
    const std::int32_t score = readInt32(record);
    const std::int32_t level = readInt32(record + 4);
    if (!scoreRowCanBeReal(score, level)) {
      ++table.dropped;
      table.firstDropped = table.firstDropped || i == 0;
      continue;
    }
    table.rows.push_back(ScoreEntry{score, level});
    table.bytes.insert(table.bytes.end(), record, record + kRecordBytes);
  }
  // A failed read is no end of the file: the rows after it are not gone.
  if (std::ferror(f.get())) return errno != 0 ? errno : EIO;
  return 0;
}

// Whether the file `kept` holds the same bytes as `path` (both small).
bool sameSmallFile(const std::string& path, const std::string& kept) {
  Bytes a, b;
  return readSmallFile(path, kMaxCopiedBytes, a) && readSmallFile(kept, kMaxCopiedBytes, b) && a == b;
}

// Keeps the bytes of `path` under the first free name of `base`,
// "base.2", ... (or one that holds them already), never replacing any
// earlier copy: a second name where the system has them, else a copy of a
// small file. The name, or empty with the reason in `error`.
std::string keepCopy(const std::string& path, const std::string& base, int& error) {
  for (int n = 1; n <= kMaxKeptCopies; ++n) {
    const std::string name = n == 1 ? base : base + "." + std::to_string(n);
    platform::NameHolder holder = platform::NameHolder::Nothing;
    // A name that cannot be looked at counts as taken: nothing is replaced on a guess.
    if (platform::whatHolds(name, holder) != 0 || holder != platform::NameHolder::Nothing) {
      if (sameSmallFile(path, name)) return name;
      continue;
    }
    error = platform::linkFile(path, name);
    if (error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS || error == EXDEV ||
        error == EMLINK) {
      Bytes bytes;
      if (!readSmallFile(path, kMaxCopiedBytes, bytes)) {
        error = EFBIG;
        return std::string();
      }
      error = platform::writeNewFile(name, bytes);
    }
    if (error == 0) return name;
    if (error != EEXIST) return std::string();
  }
  error = EEXIST;
  return std::string();
}

// What happened to the replay of a repaired table.
struct RepairOutcome {
  bool tableMayBeReplaced = true;  // the damaged bytes are safe elsewhere
  bool replayIsTheFirstRows = true;  // "replay.dat", if any, is the run of the table's first row
};

// Keeps a table holding rows no run can produce as "score.dat.damaged"
// (numbered after the first), so that nothing of it is lost, and only then
// puts the rows that can be real in its place. When the first row goes, so
// does the replay, which is its run: kept beside the same way, before the
// table changes, so that a kill at any step leaves a pair that belongs
// together. One stderr line says what is on disk.
RepairOutcome repairTable(const Game& game, const TableOnDisk& table, StepFailure& failure) {
  const std::string path = savePath(game, "score.dat");
  const std::string replay = savePath(game, "replay.dat");
  const int left = static_cast<int>(table.rows.size());
  std::string what = path + " held " + std::to_string(table.dropped) + (table.dropped == 1 ? " row" : " rows") +
                     " no run can produce";
  const auto say = [&](const std::string& rest) { std::fprintf(stderr, "morvandel: %s; %s\n", what.c_str(), rest.c_str()); };
  const std::string shows = "the table shows the " + std::to_string(left) + " real row" + (left == 1 ? "" : "s");
  RepairOutcome outcome;
  int error = 0;
  const std::string kept = keepCopy(path, path + ".damaged", error);
  if (kept.empty()) {
    say(std::string("it could not be kept beside (") + std::strerror(error) + "), so it stays as it is and " + shows);
    failure = StepFailure{path, error};
    outcome.tableMayBeReplaced = false;
    outcome.replayIsTheFirstRows = !table.firstDropped;
    return outcome;
  }
  what += "; kept as " + kept;
  std::string keptReplay;
  platform::NameHolder replayHolder = platform::NameHolder::Nothing;
  // Whether a replay is there must be known, not guessed, before the table changes.
  if (table.firstDropped) error = platform::whatHolds(replay, replayHolder);
  if (table.firstDropped && (error != 0 || replayHolder == platform::NameHolder::File)) {
    if (error == 0) keptReplay = keepCopy(replay, replay + ".damaged", error);
    if (keptReplay.empty() || (error = platform::removeFile(replay)) != 0) {
      say(std::string("its first row's replay could not be set aside (") + std::strerror(error) +
          "), so both stay as they are and " + shows);
      failure = StepFailure{replay, error};
      outcome.tableMayBeReplaced = false;
      outcome.replayIsTheFirstRows = false;
      return outcome;
    }
    platform::flushFolder(game.saveFolder);
    what += ", and the replay of its first row as " + keptReplay;
  }
  StepFailure step;
  if (!replaceAsOne(game.saveFolder, {NewFile{path, table.bytes}}, step)) {
    say(path + " could not be rewritten (" + std::strerror(step.error) + ") and stays as it was; " + shows);
    return outcome;
  }
  say("the table goes on with " + std::to_string(left));
  return outcome;
}

enum class TableState {
  Read,           // game.scores holds it
  Unreadable,     // it cannot be read: the list is empty, and the file must not be replaced
  Irreplaceable,  // damaged, and its bytes could not be kept: game.scores holds its real rows, the file must stay
};

// The table as "score.dat" holds it now into game.scores, set aside and
// repaired when it holds rows no run can produce (repairTable); `failure`
// says why when it is not Read. The caller holds the lock.
TableState readScores(Game& game, StepFailure& failure, bool& replayIsTheFirstRows) {
  const std::string path = savePath(game, "score.dat");
  TableOnDisk table;
  game.scores.clear();
  game.scoreNames.clear();
  replayIsTheFirstRows = true;
  if (const int error = readTable(path, table)) {
    failure = StepFailure{path, error};
    return TableState::Unreadable;
  }
  game.scores = table.rows;
  game.scoreNames = namesOfRows(game, table.rows);
  if (table.dropped == 0) return TableState::Read;
  const RepairOutcome outcome = repairTable(game, table, failure);
  replayIsTheFirstRows = outcome.replayIsTheFirstRows;
  return outcome.tableMayBeReplaced ? TableState::Read : TableState::Irreplaceable;
}

int replayFileExists(const Game& game) { return openForReading(savePath(game, "replay.dat")) ? 1 : 0; }

// Why a save found the folder's lock taken, in a player's words.
constexpr const char* kLockBusy = "another program kept the save folder locked";

}  // namespace

bool scoreRowCanBeReal(std::int32_t score, std::int32_t level) {
  static const int highest = highestReachableLevel();
  return score >= 0 && score % kScoreUnit == 0 && level >= 1 && level <= highest;
}

void loadScores(Game& game) {
  // A save a kill interrupted is finished or undone before the files are read.
  const platform::FolderLock lock(game.saveFolder);
  StepFailure pending;
  const bool settled = !lock.held() || finishInterruptedSave(game.saveFolder, savedFiles(game), pending);
  StepFailure unread;
  bool replayMatches = true;
  if (readScores(game, unread, replayMatches) == TableState::Unreadable) {
    std::fprintf(stderr, "morvandel: %s cannot be read (%s); it is left as it is\n", unread.path.c_str(),
                 std::strerror(unread.error));
  }
  // A replay still waiting to replace its file is not yet the first row's.
  game.replayExists = (settled || !pending.decided) && replayMatches ? replayFileExists(game) : 0;
}

std::vector<unsigned char> replayFileBytes(const Game& game) { return replayBytes(game); }

void loadReplay(Game& game) {
  game.replay.assign(1, ReplayEvent{});
  game.replayCursor = 0;
  {
    const platform::FolderLock lock(game.saveFolder);
    StepFailure pending;
    if (lock.held() && !finishInterruptedSave(game.saveFolder, savedFiles(game), pending) && pending.decided) return;
  }
  readReplayFile(savePath(game, "replay.dat"), game.replay);
}

std::vector<unsigned char> replayFileBytes(const std::vector<ReplayEvent>& replay) {
  Bytes bytes;
  // Event 0 is the head, which no file holds.
  if (replay.size() > 1) bytes.reserve((replay.size() - 1) * kRecordBytes);
  for (std::size_t i = 1; i < replay.size(); ++i) {
    unsigned char record[kRecordBytes] = {};  // the reserved bytes stay 0
    putInt32(record, replay[i].frame);
    putUint16(record + 4, replay[i].keys);
    bytes.insert(bytes.end(), record, record + kRecordBytes);
  }
  return bytes;
}

void readReplayFile(const std::string& path, std::vector<ReplayEvent>& replay) {
  File f = openForReading(path);
  if (!f) return;
  // The file's length, capped, sizes the table once; a file that shrinks or
  // grows meanwhile only reads fewer records or leaves the rest unread.
  std::fseek(f.get(), 0, SEEK_END);
  const long length = std::ftell(f.get());
  std::rewind(f.get());
  if (length > 0) replay.reserve(replay.size() + static_cast<std::size_t>(std::min(length / 8, kMaxReplayEvents)));
  unsigned char record[kRecordBytes];
  for (long n = 0; n < kMaxReplayEvents && readRecord(f.get(), record); ++n) {
    replay.push_back(ReplayEvent{readInt32(record), readLe16(record + 4), 0});
  }
}

bool recordRun(Game& game, const ScoreEntry& run, SaveFailure* failure) {
  auto failed = [&](const StepFailure& step, const std::string& reason = std::string()) {
    if (failure) *failure = SaveFailure{step.path, reason.empty() ? std::strerror(step.error) : reason, false};
    return false;
  };
  // Another copy of the game in the same folder may have recorded runs since
  // this one read the table: the run goes into the table as it is on disk
  // now, and first place is decided against that.
  const platform::FolderLock lock(game.saveFolder);
  const bool busy = lock.error() == EWOULDBLOCK;
  StepFailure pending;
  const bool settled = !lock.held() || finishInterruptedSave(game.saveFolder, savedFiles(game), pending);
  StepFailure unread;
  bool replayMatches = true;
  const bool readable = busy || readScores(game, unread, replayMatches) == TableState::Read;
  if (!busy) game.replayExists = (settled || !pending.decided) && replayMatches ? replayFileExists(game) : 0;

  // Behind every row of at least its points: a tie goes below.
  std::size_t place = 0;
  while (place < game.scores.size() && game.scores[place].score >= run.score) ++place;
  game.scores.insert(game.scores.begin() + static_cast<std::ptrdiff_t>(place), run);
  game.scoreNames.resize(game.scores.size() - 1);
  game.scoreNames.insert(game.scoreNames.begin() + static_cast<std::ptrdiff_t>(place),
                         validPlayerName(game.playerName) ? game.playerName : std::string());
  game.newRank = static_cast<int>(place);
  if (busy) return failed(StepFailure{game.saveFolder, EWOULDBLOCK}, kLockBusy);
  if (!readable) return failed(unread);

  // The table and the replay change as one (joint_save.h), so that no
  // crash or failure can pair a table with the replay of a run it does not
  // hold as first. The replay is always the first row's run: a run below
  // the first never becomes it, even with no replay on disk.
  std::vector<NewFile> files{{savePath(game, "score.dat"), scoreBytes(game)}};
  const bool replayDue = game.newRank == 0 && !game.replay.empty();
  // A change that could not be finished lets only a table-alone save by.
  if (!settled && replayDue) return failed(pending);
  if (replayDue) files.push_back({savePath(game, "replay.dat"), replayBytes(game)});
  // The names go with the rows they belong to, in the same change; behind
  // a change still waiting, the table goes alone and its rows whose names
  // do not follow show none.
  if (settled) files.push_back({savePath(game, kNamesFile), namesBytes(game)});
  StepFailure step;
  if (!replaceAsOne(game.saveFolder, files, step)) {
    if (!step.decided) return failed(settled ? step : pending);
    // The table holds the run; its replay waits beside the file it replaces.
    game.replayExists = 0;
    if (failure) *failure = SaveFailure{step.path, std::strerror(step.error), true};
    return true;
  }
  if (replayDue) game.replayExists = 1;
  return true;
}
