#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sstream>

#include <cstdint>
#include <string>
#include <vector>

#include "game/files.h"
#include "game/joint_save.h"
#include "game/spawning.h"
#include "game_harness.h"

namespace {

using test::GameHarness;
using Bytes = std::vector<unsigned char>;

void putInt32(Bytes& b, std::int32_t v) {
  const std::uint32_t u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(u >> (8 * i)));
}

Bytes scoreBytes(const std::vector<std::pair<int, int>>& entries) {
  Bytes b;
  for (const auto& [score, level] : entries) {
    putInt32(b, score);
    putInt32(b, level);
  }
  return b;
}

std::vector<std::pair<int, int>> scoresOf(const Game& game) {
  std::vector<std::pair<int, int>> out;
  for (const ScoreEntry& e : game.scores) out.push_back({e.score, e.level});
  return out;
}

std::vector<std::pair<int, unsigned>> replayOf(const Game& game) {
  std::vector<std::pair<int, unsigned>> out;
  for (std::size_t i = 1; i < game.replay.size(); ++i) out.push_back({game.replay[i].frame, game.replay[i].keys});
  return out;
}

// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The lines of `text` that name `word` (a start without data files also
// says which sounds are missing).
int linesNaming(const std::string& text, const std::string& word) {
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(word) != std::string::npos;
  return n;
}

// Creates the game over prepared files, as at start-up.
struct Files : ::testing::Test {
  GameHarness h{false};
  std::string score() const { return h.dir.file("score.dat"); }
  std::string replay() const { return h.dir.file("replay.dat"); }
};

// Each row's name lives in "names.dat", beside a "score.dat" of the same
// bytes as ever. A table an older build changed (a row it added, the side
// file as it was), a damaged line and a missing side file cost only the
// names they touch.
TEST_F(Files, NamesFollowTheirRowsBesideAnUnchangedTable) {
  h.make();
  const std::pair<const char*, std::pair<int, int>> runs[] = {{"ANNE", {500, 2}}, {"BOB", {900, 3}}, {"", {100, 1}}};
  for (const auto& [name, run] : runs) {
    h.game->playerName = name;
    h.game->score = run.first;
    h.game->level = run.second;
    ASSERT_TRUE(recordRun(*h.game, test::runOf(*h.game)));
  }
  EXPECT_EQ(test::readFile(score()), scoreBytes({{900, 3}, {500, 2}, {100, 1}}));
  const std::string names = h.dir.file("names.dat");
  const Bytes written = test::readFile(names);
  EXPECT_EQ(std::string(written.begin(), written.end()), "900 3 BOB\n500 2 ANNE\n100 1 \n");
  struct Case {
    const char* what;
    Bytes table;
    const char* namesText;  // null: no side file
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"as saved", scoreBytes({{900, 3}, {500, 2}, {100, 1}}), "900 3 BOB\n500 2 ANNE\n100 1 \n", {"BOB", "ANNE", ""}},
      {"an older build added a row", scoreBytes({{900, 3}, {700, 2}, {500, 2}, {100, 1}}),
       "900 3 BOB\n500 2 ANNE\n100 1 \n", {"BOB", "", "ANNE", ""}},
      {"damaged lines", scoreBytes({{900, 3}, {500, 2}, {100, 1}}), "900 3 BOB\nrubbish\n500 2 anne\n100 1 CY",
       {"BOB", "", ""}},
      {"no side file", scoreBytes({{900, 3}, {500, 2}}), nullptr, {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::writeFile(score(), c.table);
    std::filesystem::remove(names);
    if (c.namesText) test::writeText(names, c.namesText);
    h.make();
    EXPECT_EQ(scoresOf(*h.game).size(), c.shown.size());
    EXPECT_EQ(h.game->scoreNames, c.shown);
  }
}

// A change of all three files, cut short once decided: this build finishes
// it; an older one, whose record names the pair alone, undoes it and keeps
// the old pair, which still belong together.
TEST_F(Files, AnInterruptedChangeWithNamesIsWholeOrUndoneAsAPair) {
  const Bytes oldTable = scoreBytes({{100, 1}});
  const Bytes newTable = scoreBytes({{900, 9}, {100, 1}});
  const Bytes oldReplay = {1, 0, 0, 0, 1, 0, 0, 0};
  const Bytes newReplay = {2, 0, 0, 0, 1, 0, 0, 0};
  const auto crashed = [&] {
    test::writeFile(score(), oldTable);
    test::writeFile(replay(), oldReplay);
    test::writeText(h.dir.file("names.dat"), "100 1 OLD\n");
    test::writeFile(h.dir.file("score.dat.tmp"), newTable);
    test::writeFile(h.dir.file("replay.dat.tmp"), newReplay);
    test::writeText(h.dir.file("names.dat.tmp"), "900 9 NEW\n100 1 OLD\n");
    test::writeText(h.dir.file("save.pending"), "score.dat\nreplay.dat\nnames.dat\n");
  };
  crashed();
  h.make();
  EXPECT_EQ(test::readFile(score()), newTable);
  EXPECT_EQ(test::readFile(replay()), newReplay);
  EXPECT_EQ(h.game->scoreNames, (std::vector<std::string>{"NEW", "OLD"}));
  EXPECT_EQ(namesIn(h.dir.path()), (std::vector<std::string>{"names.dat", "replay.dat", "score.dat"}));

  crashed();
  StepFailure failure;
  ASSERT_TRUE(finishInterruptedSave(h.dir.path(), {{score()}, {replay()}}, failure));
  EXPECT_EQ(test::readFile(score()), oldTable);
  EXPECT_EQ(test::readFile(replay()), oldReplay);
}

TEST_F(Files, NoFilesGiveAnEmptyTableAndNoReplay) {
  h.make();
  EXPECT_TRUE(scoresOf(*h.game).empty());
  EXPECT_EQ(h.game->replayExists, 0);
  EXPECT_EQ(h.game->newRank, -1);
}

TEST_F(Files, ScoreFileLengths) {
  struct Case {
    std::size_t bytes;
    std::size_t entries;
  };
  const Case cases[] = {{0, 0}, {7, 0}, {8, 1}, {20, 2}, {80, 10}, {100, 10}, {1001, 10}};
  for (const Case& c : cases) {
    Bytes b;
    for (int i = 0; b.size() < c.bytes; ++i) {
      putInt32(b, 1000 - 10 * i);
      putInt32(b, i + 1);
    }
    b.resize(c.bytes);
    test::writeFile(score(), b);
    h.make();
    const auto entries = scoresOf(*h.game);
    ASSERT_EQ(entries.size(), c.entries) << c.bytes;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i], std::make_pair(1000 - 10 * static_cast<int>(i), static_cast<int>(i) + 1));
    }
  }
}

TEST_F(Files, RecordsAreLittleEndianFieldByField) {
  test::writeFile(score(), {0x00, 0xC2, 0xEB, 0x0B, 0x03, 0x02, 0x01, 0x00});
  h.make();
  EXPECT_EQ(scoresOf(*h.game), (std::vector<std::pair<int, int>>{{200000000, 0x010203}}));
  h.game->score = 0x0260;
  h.game->level = 0x0102;
  recordRun(*h.game, test::runOf(*h.game));
  EXPECT_EQ(test::readFile(score()), (Bytes{0x00, 0xC2, 0xEB, 0x0B, 0x03, 0x02, 0x01, 0x00,  //
                                            0x60, 0x02, 0, 0, 0x02, 0x01, 0, 0}));
}

// Rows no run can produce (negative points, points that are no whole
// number of tens, a level outside 1 to the highest one play reaches) are not
// trusted: the file is kept beside as score.dat.damaged, one stderr line
// says so, and the table goes on with the other rows. Before, every row
// counted, and a 2147483647 row blocked every new first place.
TEST_F(Files, RowsNoRunCanProduceAreSetAside) {
  const int top = highestReachableLevel();
  ASSERT_GT(top, 50000);  // cleared is an int: about 0.4 L^2 clears reach level L
  ASSERT_LT(top, 100000);
  struct Case {
    std::vector<std::pair<int, int>> rows;
    std::vector<std::pair<int, int>> real;
  };
  const Case cases[] = {
      {{{2147483647, 1000000000}, {500, 5}}, {{500, 5}}},
      {{{2147483647, 1}, {500, 5}}, {{500, 5}}},
      {{{900, 9}, {-10, 2}, {500, 5}}, {{900, 9}, {500, 5}}},
      {{{900, 0}, {905, 9}, {500, -1}}, {}},
      {{{2147483640, top}, {10, 1}, {0, top + 1}}, {{2147483640, top}, {10, 1}}},
  };
  for (const Case& c : cases) {
    const Bytes damaged = scoreBytes(c.rows);
    test::writeFile(score(), damaged);
    std::remove(h.dir.file("score.dat.damaged").c_str());
    testing::internal::CaptureStderr();
    h.make();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(scoresOf(*h.game), c.real);
    EXPECT_EQ(test::readFile(h.dir.file("score.dat.damaged")), damaged);
    EXPECT_EQ(test::readFile(score()), scoreBytes(c.real));
    EXPECT_EQ(linesNaming(err, "score.dat"), 1) << err;
    EXPECT_NE(err.find("score.dat.damaged"), std::string::npos) << err;
  }

  // A real table is left alone, and the same start again says nothing.
  testing::internal::CaptureStderr();
  h.make();
  EXPECT_EQ(linesNaming(testing::internal::GetCapturedStderr(), "score.dat"), 0);

  // The impossible first place no longer blocks a new one, and its replay goes.
  test::writeFile(score(), scoreBytes({{2147483647, 1}, {100, 2}}));
  test::writeFile(replay(), {1, 0, 0, 0, 1, 0, 0, 0});
  testing::internal::CaptureStderr();
  h.make();
  testing::internal::GetCapturedStderr();
  h.game->score = 500;
  h.game->level = 3;
  for (int i = 1; i <= 3; ++i) h.game->replay.push_back(ReplayEvent{i, 0, 0});
  EXPECT_TRUE(recordRun(*h.game, test::runOf(*h.game)));
  EXPECT_EQ(h.game->newRank, 0);
  EXPECT_EQ(test::readFile(score()), scoreBytes({{500, 3}, {100, 2}}));
  EXPECT_EQ(test::readFile(replay()).size(), 24u);
}

// A second damaged table gets a copy of its own: the first kept copy is
// never overwritten (before, "score.dat.damaged" was replaced while the
// line still said "kept as"). When the first row goes, its replay goes
// aside with it, so that the replay stays the table's first run.
TEST_F(Files, EachDamagedTableKeepsItsOwnCopyAndTheFirstRowTakesItsReplay) {
  const Bytes first = scoreBytes({{2147483647, 1}, {500, 5}});
  const Bytes firstReplay = {1, 0, 0, 0, 1, 0, 0, 0};
  test::writeFile(score(), first);
  test::writeFile(replay(), firstReplay);
  testing::internal::CaptureStderr();
  h.make();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(scoresOf(*h.game), (std::vector<std::pair<int, int>>{{500, 5}}));
  EXPECT_EQ(h.game->replayExists, 0);
  EXPECT_EQ(test::readFile(h.dir.file("score.dat.damaged")), first);
  EXPECT_EQ(test::readFile(h.dir.file("replay.dat.damaged")), firstReplay);
  EXPECT_FALSE(test::fileExists(replay()));
  EXPECT_NE(err.find("kept as " + h.dir.file("score.dat.damaged") + ","), std::string::npos) << err;
  EXPECT_NE(err.find("replay of its first row as " + h.dir.file("replay.dat.damaged")), std::string::npos) << err;

  // A damaged row further down: the replay is still the first row's.
  const Bytes second = scoreBytes({{900, 9}, {-10, 2}});
  test::writeFile(score(), second);
  test::writeFile(replay(), firstReplay);
  testing::internal::CaptureStderr();
  h.make();
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(h.game->replayExists, 1);
  EXPECT_EQ(test::readFile(h.dir.file("score.dat.damaged")), first);
  EXPECT_EQ(test::readFile(h.dir.file("score.dat.damaged.2")), second);
  EXPECT_EQ(test::readFile(score()), scoreBytes({{900, 9}}));
  EXPECT_NE(err.find("kept as " + h.dir.file("score.dat.damaged.2") + ";"), std::string::npos) << err;

  // The same damaged bytes again (a rewrite that failed) reuse their copy.
  test::writeFile(score(), second);
  h.make();
  EXPECT_EQ(namesIn(h.dir.path()), (std::vector<std::string>{"replay.dat", "replay.dat.damaged", "score.dat",
                                                             "score.dat.damaged", "score.dat.damaged.2"}));
}

// What a save leaves when a kill stops it is finished only when it is
// what a save writes: a record naming the pair, and temporary files that
// are whole. Before, an empty record beside a stray "score.dat.tmp" put
// the stray bytes in place of the table.
TEST_F(Files, OnlyAWholeInterruptedSaveIsFinished) {
  const Bytes table = scoreBytes({{900, 9}, {100, 1}});
  const Bytes oldReplay = {1, 0, 0, 0, 1, 0, 0, 0};
  const Bytes newReplay = {2, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0};
  const std::string pair = "score.dat\nreplay.dat\n";
  struct Case {
    const char* name;
    std::string record;
    Bytes tableTemporary, replayTemporary;
    bool finished;
  };
  const Case cases[] = {
      {"empty record, stray table", "", scoreBytes({{500, 5}}), {}, false},
      {"record cut short", "score.dat\n", scoreBytes({{5000, 5}, {900, 9}, {100, 1}}), newReplay, false},
      {"impossible rows", pair, scoreBytes({{2147483647, 1}}), newReplay, false},
      {"rows out of order", pair, scoreBytes({{100, 1}, {900, 9}}), newReplay, false},
      {"half a row", pair, Bytes(12, 0), newReplay, false},
      {"a whole save", pair, scoreBytes({{5000, 5}, {900, 9}, {100, 1}}), newReplay, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : namesIn(h.dir.path())) std::filesystem::remove(h.dir.file(name));
    test::writeFile(score(), table);
    test::writeFile(replay(), oldReplay);
    test::writeText(h.dir.file("save.pending"), c.record);
    test::writeFile(h.dir.file("score.dat.tmp"), c.tableTemporary);
    if (!c.replayTemporary.empty()) test::writeFile(h.dir.file("replay.dat.tmp"), c.replayTemporary);
    h.make();
    EXPECT_EQ(test::readFile(score()), c.finished ? c.tableTemporary : table);
    EXPECT_EQ(test::readFile(replay()), c.finished ? newReplay : oldReplay);
    EXPECT_EQ(namesIn(h.dir.path()), (std::vector<std::string>{"replay.dat", "score.dat"}));
  }
}

// A huge sparse table reads as rows of zeros at level 0: it is set aside
// by a rename (not copied) and the table starts empty.
TEST_F(Files, AHugeSparseTableIsSetAsideWhole) {
  {
    std::FILE* f = std::fopen(score().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(ftruncate(fileno(f), off_t{64} << 30), 0);
    std::fclose(f);
  }
  testing::internal::CaptureStderr();
  h.make();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(scoresOf(*h.game).empty());
  EXPECT_EQ(std::filesystem::file_size(h.dir.file("score.dat.damaged")), std::uintmax_t{64} << 30);
  EXPECT_TRUE(test::readFile(score()).empty());
  EXPECT_EQ(linesNaming(err, "score.dat"), 1) << err;
}

TEST_F(Files, RecordRunPlacesBehindEqualScores) {
  test::writeFile(score(), scoreBytes({{900, 9}, {500, 5}, {300, 3}}));
  test::writeFile(replay(), {});
  h.make();
  h.game->score = 500;
  h.game->level = 4;
  recordRun(*h.game, test::runOf(*h.game));
  EXPECT_EQ(h.game->newRank, 2);
  EXPECT_EQ(test::readFile(score()), scoreBytes({{900, 9}, {500, 5}, {500, 4}, {300, 3}}));
}

TEST_F(Files, EleventhPlaceStaysInMemoryOnly) {
  std::vector<std::pair<int, int>> ten;
  for (int i = 0; i < 10; ++i) ten.push_back({1000 - 10 * i, 1});
  test::writeFile(score(), scoreBytes(ten));
  test::writeFile(replay(), {1, 0, 0, 0, 1, 0, 0, 0});
  h.make();
  h.game->score = 5;
  h.game->replay.push_back(ReplayEvent{3, 0, 0});
  recordRun(*h.game, test::runOf(*h.game));
  EXPECT_EQ(h.game->newRank, 10);
  EXPECT_EQ(scoresOf(*h.game).size(), 11u);
  EXPECT_EQ(test::readFile(score()), scoreBytes(ten));
  EXPECT_EQ(test::readFile(replay()), (Bytes{1, 0, 0, 0, 1, 0, 0, 0}));  // not a first place
}

// The replay is always the table's first run: a run below first place
// never becomes it, even with no replay on disk (before, a second place
// became the replay then).
TEST_F(Files, ReplayIsSavedOnlyForFirstPlace) {
  test::writeFile(score(), scoreBytes({{900, 9}}));
  h.make();
  h.game->replay.push_back(ReplayEvent{0x01020304, 0x0203, 0xFFFF});  // the reserved bytes are never written
  h.game->score = 100;
  h.game->level = 1;
  EXPECT_TRUE(recordRun(*h.game, test::runOf(*h.game)));
  EXPECT_EQ(h.game->newRank, 1);
  EXPECT_EQ(h.game->replayExists, 0);
  EXPECT_FALSE(test::fileExists(replay()));

  // First place: written, reserved bytes 0.
  h.game->score = 1000;
  EXPECT_TRUE(recordRun(*h.game, test::runOf(*h.game)));
  EXPECT_EQ(h.game->newRank, 0);
  EXPECT_EQ(h.game->replayExists, 1);
  EXPECT_EQ(test::readFile(replay()), (Bytes{4, 3, 2, 1, 3, 2, 0, 0}));

  // Second place with a replay present: the file stays.
  h.game->replay.resize(1);
  h.game->score = 200;
  recordRun(*h.game, test::runOf(*h.game));
  EXPECT_EQ(h.game->newRank, 2);
  EXPECT_EQ(test::readFile(replay()), (Bytes{4, 3, 2, 1, 3, 2, 0, 0}));

  // First place: overwritten, here by a run with no key changes (0 bytes).
  h.game->score = 5000;
  recordRun(*h.game, test::runOf(*h.game));
  EXPECT_EQ(h.game->newRank, 0);
  EXPECT_TRUE(test::fileExists(replay()));
  EXPECT_TRUE(test::readFile(replay()).empty());
  EXPECT_EQ(test::readFile(score()), scoreBytes({{5000, 1}, {1000, 1}, {900, 9}, {200, 1}, {100, 1}}));
}

TEST_F(Files, FirstRunWritesOneRecord) {
  h.make();
  h.game->score = 1230;
  h.game->level = 3;
  recordRun(*h.game, test::runOf(*h.game));
  EXPECT_EQ(h.game->newRank, 0);
  EXPECT_EQ(test::readFile(score()), scoreBytes({{1230, 3}}));
}

TEST_F(Files, ReplayLoadsCompleteRecordsInFileOrder) {
  // Out of order, negative and high-bit values load as they are; the
  // reserved bytes are ignored and a trailing partial record is dropped.
  const Bytes b = {5, 0, 0, 0, 0x01, 0x00, 0xAA, 0xBB,  //
                   2, 0, 0, 0, 0xFF, 0xFF, 0, 0,        //
                   0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0, 0, 0,  //
                   9, 9, 9};
  test::writeFile(replay(), b);
  h.make();
  EXPECT_EQ(h.game->replayExists, 1);
  loadReplay(*h.game);
  EXPECT_EQ(replayOf(*h.game), (std::vector<std::pair<int, unsigned>>{{5, 1}, {2, 0xFFFF}, {-1, 0x10}}));
  EXPECT_EQ(h.game->replay[0].frame, 0);  // the head
  EXPECT_EQ(h.game->replay[0].keys, 0);
}

TEST_F(Files, EmptyOrMissingReplayGivesTheHeadAlone) {
  test::writeFile(replay(), {});
  h.make();
  EXPECT_EQ(h.game->replayExists, 1);
  loadReplay(*h.game);
  EXPECT_EQ(h.game->replay.size(), 1u);
  std::remove(replay().c_str());
  loadReplay(*h.game);
  EXPECT_EQ(h.game->replay.size(), 1u);
}

// Eight times the events must cost about eight times the work, not 64
// times as appends that walk the list would. Measured as this thread's CPU
// time, the best of five loads of each size, in one run.
TEST_F(Files, LargeReplayLoadsInLinearTime) {
  h.make();
  auto bestLoadSeconds = [&](int events) {
    Bytes b;
    for (int i = 1; i <= events; ++i) {
      putInt32(b, i);
      putInt32(b, i & 1);
    }
    test::writeFile(replay(), b);
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
      h.game->replay.clear();
      timespec start{}, end{};
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
      loadReplay(*h.game);
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
      best = std::min(best, static_cast<double>(end.tv_sec - start.tv_sec) + 1e-9 * static_cast<double>(end.tv_nsec - start.tv_nsec));
    }
    return best;
  };
  const int n = 5000;
  const double small = bestLoadSeconds(n);
  const double large = bestLoadSeconds(8 * n);
  int count = 0, lastFrame = 0;
  for (std::size_t i = 1; i < h.game->replay.size(); ++i, ++count) lastFrame = h.game->replay[i].frame;
  EXPECT_EQ(count, 8 * n);
  EXPECT_EQ(lastFrame, 8 * n);
  EXPECT_LT(large, 24 * small) << small << " s for " << n << " events, " << large << " s for " << 8 * n;
}

// However large the file, loading stops at 2^23 events (a sparse file of
// zero records just past that bound).
TEST_F(Files, ReplayLoadIsBounded) {
  const off_t events = (1l << 23) + 2;
  {
    std::FILE* f = std::fopen(replay().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(ftruncate(fileno(f), events * 8), 0);
    std::fclose(f);
  }
  h.make();
  loadReplay(*h.game);
  long count = 0;
  count = static_cast<long>(h.game->replay.size()) - 1;
  EXPECT_EQ(count, 1l << 23);
}

// No fixed buffer limits a path: a save folder nested far past 256 bytes
// (up to the 4,096 the system allows) saves and reads back like any other.
TEST_F(Files, LongFolderPathsSaveAndLoad) {
  h.make();
  for (const std::size_t length : {300u, 1000u, 4000u}) {
    std::string folder = h.dir.file(std::to_string(length));
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    while (folder.size() + 1 + 200 < length) {
      folder += "/" + std::string(200, 'd');
      ASSERT_EQ(mkdir(folder.c_str(), 0700), 0) << folder.size();
    }
    folder += "/" + std::string(length - folder.size() - 1, 'e');
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(folder.size(), length);
    test::writeFile(folder + "/score.dat", scoreBytes({{10, 1}}));
    test::writeFile(folder + "/replay.dat", {});
    h.game->saveFolder = folder;
    loadScores(*h.game);
    EXPECT_EQ(scoresOf(*h.game).size(), 1u) << length;
    EXPECT_EQ(h.game->replayExists, 1) << length;

    h.game->score = 50;
    h.game->replay.resize(1);
    h.game->replay.push_back(ReplayEvent{0, 1, 0});
    SaveFailure failure;
    EXPECT_TRUE(recordRun(*h.game, test::runOf(*h.game), &failure)) << length << ": " << failure.reason;
    EXPECT_EQ(h.game->newRank, 0);
    EXPECT_EQ(test::readFile(folder + "/score.dat"), scoreBytes({{50, 0}, {10, 1}})) << length;
    EXPECT_EQ(test::readFile(folder + "/replay.dat").size(), 8u) << length;
  }
}

TEST_F(Files, MissingFolderChangesOnlyTheLists) {
  h.make();
  h.game->saveFolder = h.dir.file("missing");
  h.game->score = 10;
  recordRun(*h.game, test::runOf(*h.game));
  EXPECT_EQ(h.game->newRank, 0);
  EXPECT_EQ(scoresOf(*h.game).size(), 1u);
  EXPECT_EQ(h.game->replayExists, 0);
}

// A write cut short (here by a file-size limit, as by a full disk) leaves
// the old files whole and the replay flag as it was.
TEST_F(Files, ShortWriteKeepsTheOldFiles) {
  test::writeFile(score(), scoreBytes({{10, 1}}));
  test::writeFile(replay(), {1, 0, 0, 0, 1, 0, 0, 0});
  h.make();
  h.game->score = 50;
  for (int i = 1; i <= 3; ++i) h.game->replay.push_back(ReplayEvent{i, 0, 0});

  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = saved;
  limit.rlim_cur = 12;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  recordRun(*h.game, test::runOf(*h.game));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(h.game->newRank, 0);
  EXPECT_EQ(scoresOf(*h.game).size(), 2u);
  EXPECT_EQ(test::readFile(score()), scoreBytes({{10, 1}}));
  EXPECT_EQ(test::readFile(replay()), (Bytes{1, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(h.game->replayExists, 1);

  // Without an earlier replay the flag stays 0 when the write fails.
  std::remove(replay().c_str());
  loadScores(*h.game);
  ASSERT_EQ(h.game->replayExists, 0);
  std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &limit);
  recordRun(*h.game, test::runOf(*h.game));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(h.game->replayExists, 0);
  EXPECT_FALSE(test::fileExists(replay()));
}

TEST_F(Files, WritesLeaveNoTemporaryFilesBehind) {
  h.make();
  h.game->score = 10;
  h.game->level = 1;
  h.game->replay.push_back(ReplayEvent{0, 1, 0});
  recordRun(*h.game, test::runOf(*h.game));
  recordRun(*h.game, test::runOf(*h.game));
  EXPECT_EQ(namesIn(h.dir.path()), (std::vector<std::string>{"names.dat", "replay.dat", "score.dat"}));
}

// Another copy of the game in the same folder recorded a better run while
// this one played: the run goes into the table as it is on disk, and the
// replay stays the better run's.
TEST_F(Files, RecordingMergesWhatAnotherCopyWroteMeanwhile) {
  h.make();
  const Bytes otherReplay = {7, 0, 0, 0, 1, 0, 0, 0};
  test::writeFile(score(), scoreBytes({{900, 9}}));
  test::writeFile(replay(), otherReplay);
  h.game->replay.push_back(ReplayEvent{3, 0, 0});
  h.game->score = 500;
  h.game->level = 5;
  recordRun(*h.game, test::runOf(*h.game));
  EXPECT_EQ(h.game->newRank, 1);
  EXPECT_EQ(h.game->replayExists, 1);
  EXPECT_EQ(scoresOf(*h.game), (std::vector<std::pair<int, int>>{{900, 9}, {500, 5}}));
  EXPECT_EQ(test::readFile(score()), scoreBytes({{900, 9}, {500, 5}}));
  EXPECT_EQ(test::readFile(replay()), otherReplay);
}

// The table and the replay change together or not at all: a table that
// cannot be replaced keeps the old replay, and a replay that cannot be
// written whole keeps the old table.
TEST_F(Files, TheTableAndTheReplayChangeTogether) {
  const Bytes oldReplay = {1, 0, 0, 0, 1, 0, 0, 0};
  const auto firstPlace = [&] {
    h.make();
    h.game->score = 5000;
    for (int i = 1; i <= 10; ++i) h.game->replay.push_back(ReplayEvent{i, 0, 0});
  };

  // The table's rename fails (a folder in its place, as an immutable file does).
  ASSERT_EQ(mkdir(score().c_str(), 0700), 0);
  test::writeFile(replay(), oldReplay);
  firstPlace();
  recordRun(*h.game, test::runOf(*h.game));
  EXPECT_EQ(h.game->newRank, 0);
  EXPECT_EQ(test::readFile(replay()), oldReplay);
  EXPECT_TRUE(std::filesystem::is_directory(score()));
  ASSERT_EQ(rmdir(score().c_str()), 0);

  // Room for the 16-byte table but not for the 80-byte replay (a nearly full disk).
  test::writeFile(score(), scoreBytes({{10, 1}}));
  firstPlace();
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = saved;
  limit.rlim_cur = 40;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  recordRun(*h.game, test::runOf(*h.game));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(test::readFile(score()), scoreBytes({{10, 1}}));
  EXPECT_EQ(test::readFile(replay()), oldReplay);

  // Both fit: both change.
  recordRun(*h.game, test::runOf(*h.game));
  EXPECT_EQ(test::readFile(score()), scoreBytes({{5000, 0}, {10, 1}}));
  EXPECT_EQ(test::readFile(replay()).size(), 80u);
}

// What a crash while saving leaves behind is cleared by the next save.
TEST_F(Files, TemporaryFilesOfACrashedSaveAreCleared) {
  test::writeText(h.dir.file("score.dat.tmp"), "left");
  test::writeText(h.dir.file("replay.dat.tmp"), "left");
  h.make();
  h.game->score = 10;
  recordRun(*h.game, test::runOf(*h.game));
  EXPECT_EQ(namesIn(h.dir.path()), (std::vector<std::string>{"names.dat", "replay.dat", "score.dat"}));
}

// A folder in place of a save file counts as missing (pipes: shared_folder_test).
TEST_F(Files, SaveFilesThatAreNotRegularFilesCountAsMissing) {
  ASSERT_EQ(mkdir(replay().c_str(), 0700), 0);
  ASSERT_EQ(mkdir(score().c_str(), 0700), 0);
  h.make();
  EXPECT_TRUE(scoresOf(*h.game).empty());
  EXPECT_EQ(h.game->replayExists, 0);
  loadReplay(*h.game);
  EXPECT_EQ(h.game->replay.size(), 1u);
}

}  // namespace
