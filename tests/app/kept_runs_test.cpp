// What the player's game keeps beyond the table, headless: the last run's
// replay (LAST RUN REPLAY) and a run the close cut short (RESUME), taken up
// as the same run, recorded once, its replay the whole of it; and files
// that are no such run, which are never trusted.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/session.h"
#include "game/kept_run.h"
#include "game/last_run.h"
#include "game/tick.h"
#include "game/title_menu.h"
#include "support/test_support.h"

namespace {

std::unique_ptr<Session> playerSession(const std::string& folder, bool keepRuns = true) {
  SessionOptions options;
  options.withRenderer = false;
  options.deferAudio = true;
  options.keepRuns = keepRuns;
  options.game.saveFolder = folder;
  return std::make_unique<Session>(options);
}

void frames(Session& session, KeyMask keys, int n) {
  for (int i = 0; i < n; ++i) session.runFrame(TickCommand{keys, false, 0, 0});
}
// A tap of the action: chooses the marked row at the title, leaves GAME OVER.
void tap(Session& session) {
  frames(session, keyBit(KeySpace), 3);
  frames(session, 0, 2);
}
void down(Session& session) {
  frames(session, keyBit(KeyDown), 1);
  frames(session, 0, 1);
}

// A live run's keys: Z held a while every `period` ticks.
KeyMask runKeys(int tick, int period) { return tick % period < period / 3 ? keyBit(KeyZ) : KeyMask{0}; }

// Plays the run's keys from its tick `from` until GAME OVER; its score.
int playToGameOver(Session& session, int from, int period) {
  for (int t = from; session.game().mode == GameMode::Play && t < from + 200000; ++t) {
    frames(session, runKeys(t, period), 1);
  }
  EXPECT_EQ(session.game().mode, GameMode::GameOver);
  return session.game().score;
}

// Watches the replay the marked row starts, to its GAME OVER; its score.
int watch(Session& session) {
  tap(session);
  EXPECT_EQ(session.game().replaying, 1);
  while (session.game().mode == GameMode::Play) frames(session, 0, 1);
  return session.game().score;
}

TEST(KeptRuns, TheLastRunCanBeWatchedAsWellAsTheBest) {
  test::TempDir dir;
  std::unique_ptr<Session> session = playerSession(dir.path());
  EXPECT_EQ(session->game().lastRunExists, 0);
  tap(*session);
  const int best = playToGameOver(*session, 1, 150);
  EXPECT_EQ(test::readFile(dir.file(kLastRunFileName)), test::readFile(dir.file("replay.dat")));
  tap(*session);
  tap(*session);  // another run, worse: the best's replay stays
  const std::vector<unsigned char> bestReplay = test::readFile(dir.file("replay.dat"));
  const int last = playToGameOver(*session, 1, 40);
  ASSERT_LT(last, best);
  EXPECT_EQ(test::readFile(dir.file("replay.dat")), bestReplay);
  tap(*session);
  ASSERT_EQ(session->game().mode, GameMode::Title);

  // Top down: GAME START, HISCORE REPLAY, LAST RUN REPLAY, END GAME.
  std::unique_ptr<Session> next = playerSession(dir.path());
  EXPECT_EQ(next->game().lastRunExists, 1);
  EXPECT_LT(next->game().menuItemY[MenuLastRunReplay], next->game().menuItemY[MenuHiscoreReplay]);
  EXPECT_LT(next->game().menuItemY[MenuEndGame], next->game().menuItemY[MenuLastRunReplay]);
  down(*next);
  down(*next);
  EXPECT_EQ(next->game().menuCursor, MenuLastRunReplay);
  EXPECT_EQ(watch(*next), last);
  tap(*next);
  down(*next);
  EXPECT_EQ(next->game().menuCursor, MenuHiscoreReplay);
  EXPECT_EQ(watch(*next), best);
  EXPECT_EQ(test::readFile(dir.file("score.dat")).size(), 16u) << "watching records nothing";
}

// The simulator's game (and any without keepRuns) keeps nothing more: its
// menu is the game's own three rows whatever files lie there.
TEST(KeptRuns, WithoutKeepRunsNothingMoreIsWrittenOrOffered) {
  test::TempDir dir;
  std::unique_ptr<Session> session = playerSession(dir.path(), false);
  tap(*session);
  playToGameOver(*session, 1, 150);
  EXPECT_FALSE(test::fileExists(dir.file(kLastRunFileName)));
  test::writeFile(dir.file(kLastRunFileName), {});
  std::unique_ptr<Session> next = playerSession(dir.path(), false);
  EXPECT_EQ(next->game().lastRunExists, 0);
  next->keepRunCutShort();
  EXPECT_FALSE(test::fileExists(dir.file(kKeptRunFileName)));
}

// What a run cut short had come to.
struct CutShort {
  int playTicks = 0;
  std::uint64_t digest = 0;
};

// Plays the frames of a live run up to `frames` and closes it: the run is kept.
CutShort runCutShort(const std::string& folder, int frames, int period) {
  std::unique_ptr<Session> session = playerSession(folder);
  tap(*session);
  for (int t = 1; t < frames; ++t) ::frames(*session, runKeys(t, period), 1);
  const CutShort cut{session->game().playTicks, keptRunDigest(session->game())};
  session->keepRunCutShort();
  return cut;
}

TEST(KeptRuns, ARunCutShortIsTakenUpAsTheSameRunAndRecordedOnce) {
  test::TempDir dir, whole;
  int expected = 0;
  // The whole run, never cut, for its files.
  {
    std::unique_ptr<Session> session = playerSession(whole.path());
    tap(*session);
    expected = playToGameOver(*session, 1, 97);
  }
  const CutShort cut = runCutShort(dir.path(), 1500, 97);
  ASSERT_TRUE(test::fileExists(dir.file(kKeptRunFileName)));
  EXPECT_FALSE(test::fileExists(dir.file("score.dat"))) << "the table changes only when a run ends";

  std::unique_ptr<Session> session = playerSession(dir.path());
  Game& game = session->game();
  EXPECT_EQ(game.resumeExists, 1);
  EXPECT_EQ(game.menuCursor, MenuResume) << "RESUME is marked";
  EXPECT_GT(game.menuItemY[MenuResume], game.menuItemY[MenuGameStart]) << "above GAME START";
  // The tap's release takes the run up where it stood.
  frames(*session, keyBit(KeySpace), 3);
  frames(*session, 0, 1);
  ASSERT_EQ(session->game().mode, GameMode::Play);
  EXPECT_TRUE(session->takeResumed());
  EXPECT_FALSE(test::fileExists(dir.file(kKeptRunFileName))) << "taken up, the file goes";
  EXPECT_EQ(session->game().resumeExists, 0);
  EXPECT_EQ(session->game().playTicks, cut.playTicks);
  EXPECT_EQ(keptRunDigest(session->game()), cut.digest);
  const int score = playToGameOver(*session, 1500, 97);
  EXPECT_EQ(score, expected);
  EXPECT_EQ(test::readFile(dir.file("score.dat")), test::readFile(whole.file("score.dat"))) << "one run, one row";
  EXPECT_EQ(test::readFile(dir.file("replay.dat")), test::readFile(whole.file("replay.dat"))) << "the whole run";
}

// A run kept from a page that is shown again plays on; once it is over
// there, it must not be offered again.
TEST(KeptRuns, ARunKeptThatPlaysOnToItsEndDropsItsFile) {
  test::TempDir dir;
  std::unique_ptr<Session> session = playerSession(dir.path());
  tap(*session);
  frames(*session, 0, 100);
  session->keepRunCutShort();
  frames(*session, 0, 100);
  ASSERT_TRUE(test::fileExists(dir.file(kKeptRunFileName))) << "a page hidden again keeps it still";
  frames(*session, keyBit(KeyEscape), 1);
  frames(*session, 0, 1);
  ASSERT_EQ(session->game().mode, GameMode::Title);
  EXPECT_FALSE(test::fileExists(dir.file(kKeptRunFileName)));
}

TEST(KeptRuns, GameStartDeclinesTheRunThatWaits) {
  test::TempDir dir;
  runCutShort(dir.path(), 600, 50);
  std::unique_ptr<Session> session = playerSession(dir.path());
  ASSERT_EQ(session->game().menuCursor, MenuResume);
  down(*session);
  EXPECT_EQ(session->game().menuCursor, MenuGameStart);
  tap(*session);
  EXPECT_EQ(session->game().mode, GameMode::Play);
  EXPECT_LT(session->game().playTicks, 10) << "a fresh run";
  EXPECT_FALSE(session->takeResumed());
  EXPECT_FALSE(test::fileExists(dir.file(kKeptRunFileName)));
}

// Bytes a save did not write are set aside at the start and offer nothing;
// a well-formed file of another run is offered, and choosing it drops it
// and leaves the title.
TEST(KeptRuns, AFileThatIsNoKeptRunIsNeverTrusted) {
  test::TempDir source;
  runCutShort(source.path(), 900, 60);
  const std::vector<unsigned char> good = test::readFile(source.file(kKeptRunFileName));
  ASSERT_GT(good.size(), 32u);
  struct Case {
    const char* what;
    std::function<void(std::vector<unsigned char>&)> change;
    bool wellFormed;
  };
  const Case cases[] = {
      {"empty", [](std::vector<unsigned char>& b) { b.clear(); }, false},
      {"cut inside an event", [](std::vector<unsigned char>& b) { b.pop_back(); }, false},
      {"another format", [](std::vector<unsigned char>& b) { b[0] = 'X'; }, false},
      {"a later version", [](std::vector<unsigned char>& b) { b[4] = 2; }, false},
      {"no tick played", [](std::vector<unsigned char>& b) { for (int i = 8; i < 12; ++i) b[i] = 0; }, false},
      {"events out of order", [](std::vector<unsigned char>& b) { std::swap_ranges(b.begin() + 24, b.begin() + 32, b.begin() + 32); }, false},
      {"a key beyond the slots", [](std::vector<unsigned char>& b) { b[24 + 5] = 0x80; }, false},
      {"another run's digest", [](std::vector<unsigned char>& b) { b[16] ^= 1; }, true},
      {"another run's keys", [](std::vector<unsigned char>& b) { b[24] = static_cast<unsigned char>(b[24] + 1); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    std::vector<unsigned char> bytes = good;
    c.change(bytes);
    test::writeFile(dir.file(kKeptRunFileName), bytes);
    std::unique_ptr<Session> session = playerSession(dir.path());
    EXPECT_EQ(session->game().resumeExists, c.wellFormed ? 1 : 0);
    EXPECT_EQ(test::fileExists(dir.file(kKeptRunFileName)), c.wellFormed);
    if (!c.wellFormed) {
      EXPECT_EQ(test::readFile(dir.file(std::string(kKeptRunFileName) + ".damaged")), bytes) << "set aside";
      EXPECT_EQ(session->game().menuCursor, MenuGameStart);
      continue;
    }
    tap(*session);
    EXPECT_EQ(session->game().mode, GameMode::Title);
    EXPECT_FALSE(session->takeResumed());
    EXPECT_EQ(session->game().resumeExists, 0);
    EXPECT_EQ(session->game().menuCursor, MenuGameStart);
    EXPECT_FALSE(test::fileExists(dir.file(kKeptRunFileName))) << "dropped";
  }
}

}  // namespace
