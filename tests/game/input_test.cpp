#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/files.h"
#include "game_harness.h"

namespace {

using test::bit;
using test::GameHarness;

const unsigned kSpace = bit(KeySpace), kZ = bit(KeyZ), kEsc = bit(KeyEscape), kMouse = bit(KeyMouse),
               kLeft = bit(KeyLeft), kUp = bit(KeyUp), kRight = bit(KeyRight), kDown = bit(KeyDown),
               kCtrl = bit(KeyControl), kEnter = bit(KeyEnter);

std::vector<unsigned char> replayBytes(const std::vector<std::pair<int, unsigned>>& events) {
  std::vector<unsigned char> bytes;
  for (const auto& [frame, keys] : events) {
    const unsigned f = static_cast<unsigned>(frame);
    const unsigned char record[8] = {static_cast<unsigned char>(f), static_cast<unsigned char>(f >> 8),
                                     static_cast<unsigned char>(f >> 16), static_cast<unsigned char>(f >> 24),
                                     static_cast<unsigned char>(keys), static_cast<unsigned char>(keys >> 8), 0, 0};
    bytes.insert(bytes.end(), record, record + 8);
  }
  return bytes;
}

TEST(Input, HoldCountersCountCapAndRelease) {
  GameHarness h;
  h.ticks(kSpace | kCtrl, 3);
  EXPECT_EQ(h.game->keyHold[KeySpace], 3);
  EXPECT_EQ(h.game->keyHold[KeyControl], 3);
  EXPECT_EQ(h.game->keyHold[KeyZ], 0);
  h.ticks(kCtrl, 70);
  EXPECT_EQ(h.game->keyHold[KeySpace], 0);
  EXPECT_EQ(h.game->keyHold[KeyControl], 60);
  h.ticks(0);
  EXPECT_EQ(h.game->keyHold[KeyControl], 0);
}

TEST(Input, EachSlotOfTheMaskCountsItsOwnHold) {
  const int slots[] = {KeySpace, KeyZ, KeyEscape, KeyMouse, KeyLeft, KeyUp, KeyRight, KeyDown, KeyControl, KeyEnter};
  for (int slot : slots) {
    GameHarness h;
    h.ticks(bit(slot), 2);
    for (int i = 0; i < kKeySlotCount; ++i) EXPECT_EQ(h.game->keyHold[i], i == slot ? 2 : 0) << slot << " " << i;
  }
}

// A short press of any action key chooses the marked item; a press of 12
// ticks or more does not; holding 24 ticks moves the mark down once.
TEST(Input, TitleTapAndHoldMove) {
  struct Case {
    unsigned key;
    int hold;
    GameMode mode;
    int cursor;
  };
  const Case cases[] = {
      {kSpace, 1, GameMode::Play, 1},   {kSpace, 5, GameMode::Play, 1},  {kZ, 11, GameMode::Play, 1},
      {kMouse, 3, GameMode::Play, 1},   {kEnter, 7, GameMode::Play, 1},  {kSpace, 12, GameMode::Title, 1},
      {kSpace, 23, GameMode::Title, 1}, {kSpace, 24, GameMode::Title, 3}, {kEnter, 80, GameMode::Title, 3},
  };
  for (const Case& c : cases) {
    GameHarness h;
    h.tap(c.key, c.hold);
    EXPECT_EQ(h.game->mode, c.mode) << c.key << " held " << c.hold;
    EXPECT_EQ(h.game->menuCursor, c.cursor) << c.key << " held " << c.hold;
    EXPECT_EQ(h.game->replaying, 0);
  }
}

TEST(Input, MenuMarkSkipsNoItemAndMissingReplay) {
  struct Case {
    bool replay;
    int from;
    unsigned key;
    int to;
  };
  const Case cases[] = {
      {false, 1, kDown, 3}, {false, 3, kDown, 1}, {false, 1, kUp, 3},    {false, 3, kUp, 1},
      {false, 1, kRight, 3}, {false, 3, kLeft, 1}, {true, 1, kDown, 2},  {true, 2, kDown, 3},
      {true, 3, kDown, 1},  {true, 1, kUp, 3},    {true, 3, kUp, 2},     {false, 0, kDown, 1},
      {false, 0, kUp, 3},   {true, 0, kDown, 1},  {true, 0, kUp, 3},
  };
  for (const Case& c : cases) {
    GameHarness h;
    h.game->replayExists = c.replay ? 1 : 0;
    h.game->menuCursor = c.from;
    h.ticks(c.key, 40);  // the first tick of a press only: no auto-repeat
    EXPECT_EQ(h.game->menuCursor, c.to) << c.replay << " " << c.from << " " << c.key;
  }
}

TEST(Input, PointerMarksAnItemForTheTap) {
  GameHarness h;
  mapPointer(*h.game, 320, 392);  // over "END GAME"
  EXPECT_EQ(h.game->menuCursor, 3);
  h.tap(kMouse, 2);
  EXPECT_EQ(h.game->quitRequested, 1);

  GameHarness off;
  mapPointer(*off.game, 320, 240);  // over no row
  EXPECT_EQ(off.game->menuCursor, 0);
  off.tap(kSpace, 2);
  EXPECT_EQ(off.game->mode, GameMode::Title);
  EXPECT_EQ(off.game->quitRequested, 0);
}

TEST(Input, ReplayItemNeedsAReplayFile) {
  GameHarness h;
  h.game->menuCursor = 2;
  h.tap(kSpace, 2);
  EXPECT_EQ(h.game->mode, GameMode::Title);
  EXPECT_EQ(h.game->replaying, 0);
}

TEST(Input, EscapeLeavesARunOnReleaseAndQuitsAtTheTitle) {
  GameHarness h;
  h.tap(kSpace, 2);
  ASSERT_EQ(h.game->mode, GameMode::Play);
  h.ticks(0, 50);
  ASSERT_GT(h.game->playTicks, 0);
  h.ticks(kEsc, 5);
  EXPECT_EQ(h.game->mode, GameMode::Play);  // nothing happens while Esc is held
  EXPECT_EQ(h.game->escapeLatch, 1);
  h.ticks(0);
  EXPECT_EQ(h.game->mode, GameMode::Title);
  EXPECT_EQ(h.game->playTicks, 0);  // the run was rebuilt
  EXPECT_EQ(h.game->modeTicks, 0);
  EXPECT_EQ(h.game->escapeLatch, 0);
  EXPECT_EQ(h.game->quitRequested, 0);
  h.ticks(kEsc, 2);
  EXPECT_EQ(h.game->quitRequested, 0);
  h.ticks(0);
  EXPECT_EQ(h.game->quitRequested, 1);
}

TEST(Input, RecordingKeepsOneEventPerMaskChange) {
  GameHarness h;
  h.tap(kSpace, 2);
  ASSERT_EQ(h.game->mode, GameMode::Play);
  h.ticks(0, 10);
  const int pressAt = h.game->playTicks;
  h.ticks(kZ, 20);
  h.ticks(kZ | kMouse, 2);
  h.ticks(0, 5);
  std::vector<std::pair<int, unsigned>> events;
  for (std::size_t i = 1; i < h.game->replay.size(); ++i) events.push_back({h.game->replay[i].frame, h.game->replay[i].keys});
  const std::vector<std::pair<int, unsigned>> expected = {
      {pressAt, kZ}, {pressAt + 20, kZ | kMouse}, {pressAt + 22, 0}};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(h.game->replay[h.game->replayCursor].frame, pressAt + 22);
}

// A key held through a mode change that keeps the run keeps counting, but
// its release on the first tick of the new mode is no tap.
TEST(Input, NoTapOnTheFirstTickOfAMode) {
  for (bool releaseAtOnce : {true, false}) {
    GameHarness h;
    h.tap(kSpace, 2);
    ASSERT_EQ(h.game->mode, GameMode::Play);
    h.ticks(kSpace, 5);
    h.game->mode = GameMode::GameOver;  // as the full-field test ends the run, inside a tick
    h.game->modeTicks = 0;
    if (releaseAtOnce) {
      h.ticks(0);
      EXPECT_EQ(h.game->mode, GameMode::GameOver);
    } else {
      h.ticks(kSpace);
      EXPECT_EQ(h.game->keyHold[KeySpace], 6);
      h.ticks(0);
      EXPECT_EQ(h.game->mode, GameMode::Title) << "a release after the first tick is a tap";
    }
  }
}

TEST(Input, GameOverTapReturnsToTitleAndClearsTheBoard) {
  for (int hold : {1, 29, 30}) {
    GameHarness h;
    h.tap(kSpace, 2);
    h.game->mode = GameMode::GameOver;
    h.game->modeTicks = 0;
    const std::size_t active = h.game->board.blocks.size();
    h.game->board.blocks.emplace_back();
    h.game->board.blocks[active].timer = 17;
    h.ticks(0, 3);
    h.ticks(kEnter, hold);
    const bool tap = hold < 30;
    h.ticks(0);
    EXPECT_EQ(h.game->mode, tap ? GameMode::Title : GameMode::GameOver) << hold;
    if (!tap) continue;
    EXPECT_EQ(h.game->modeTicks, 0) << "set by the mode machine after the tick's increment";
    EXPECT_EQ(h.game->replaying, 0);
    // The block rules of the same tick may already have moved the clearing on.
    ASSERT_GT(h.game->board.blocks.size(), active);
    EXPECT_EQ(h.game->board.blocks[active].state, BlockState::Clearing);
    EXPECT_LE(h.game->board.blocks[active].timer, 1);
  }
}

struct Playback : ::testing::Test {
  GameHarness h{false};

  // Writes the replay, creates the game and chooses "HISCORE REPLAY" with
  // the arrows and a tap, as a player would; returns with `playTicks` 1.
  void start(const std::vector<std::pair<int, unsigned>>& events, unsigned held = 0) {
    test::writeFile(h.dir.file("replay.dat"), replayBytes(events));
    h.make();
    ASSERT_EQ(h.game->replayExists, 1);
    h.tap(kDown);
    ASSERT_EQ(h.game->menuCursor, 2);
    h.ticks(kSpace);
    h.ticks(held);
    ASSERT_EQ(h.game->replaying, 1);
    ASSERT_EQ(h.game->playTicks, 1);
  }
};

TEST_F(Playback, EventsDriveThePlayedSlotsOnTheirTicks) {
  start({{1, kSpace}, {4, kSpace | kMouse}, {6, 0}, {9, kZ}});
  // Between events the played slots keep their counters; the live action
  // keys (Enter held here) are ignored.
  const int space[] = {1, 1, 1, 2, 2, 0, 0, 0, 0};
  const int mouse[] = {0, 0, 0, 1, 1, 0, 0, 0, 0};
  const int z[] = {0, 0, 0, 0, 0, 0, 0, 0, 1};
  for (int t = 1; t <= 9; ++t) {
    ASSERT_EQ(h.game->playTicks, t);
    h.ticks(kEnter);
    EXPECT_EQ(h.game->keyHold[KeySpace], space[t - 1]) << t;
    EXPECT_EQ(h.game->keyHold[KeyMouse], mouse[t - 1]) << t;
    EXPECT_EQ(h.game->keyHold[KeyZ], z[t - 1]) << t;
    EXPECT_EQ(h.game->keyHold[KeyEnter], 0) << t;
  }
  // Nothing is recorded during playback.
  const int events = static_cast<int>(h.game->replay.size()) - 1;
  EXPECT_EQ(events, 4);
  // Past the last event the run goes on with the last holds.
  h.ticks(0, 30);
  EXPECT_EQ(h.game->replayCursor, h.game->replay.size());
  EXPECT_EQ(h.game->keyHold[KeyZ], 1);
  EXPECT_EQ(h.game->mode, GameMode::Play);
}

// Esc and Ctrl follow the devices alone: an event neither presses nor
// releases them.
TEST_F(Playback, RecordedEscapeAndControlBitsPressNothing) {
  start({{2, kEsc | kCtrl | kSpace}, {3, kEsc | kCtrl}});
  h.ticks(0, 4);
  EXPECT_EQ(h.game->keyHold[KeyEscape], 0);
  EXPECT_EQ(h.game->keyHold[KeyControl], 0);
  EXPECT_EQ(h.game->escapeLatch, 0);
  EXPECT_EQ(h.game->mode, GameMode::Play);
  EXPECT_EQ(h.game->replaying, 1);
}

TEST_F(Playback, HeldEscapeIsNotReleasedByEvents) {
  start({{1, kSpace}, {2, 0}, {3, kSpace}, {4, 0}});
  h.ticks(kEsc, 6);
  EXPECT_EQ(h.game->keyHold[KeyEscape], 6);
  EXPECT_EQ(h.game->mode, GameMode::Play);
  h.ticks(0);
  EXPECT_EQ(h.game->mode, GameMode::Title);
  EXPECT_EQ(h.game->replaying, 0);
  EXPECT_EQ(h.game->quitRequested, 0);
}

// Ctrl held by the viewer fast-forwards every frame, including the frames
// right after an event that lacks its bit.
TEST_F(Playback, HeldControlRunsTenTicksPerFrame) {
  std::vector<std::pair<int, unsigned>> events;
  for (int f = 1; f < 200; f += 3) events.push_back({f, (f / 3) % 2 ? kSpace : 0u});
  start(events);
  h.frame(kCtrl);  // the counter was zeroed by the new run: one tick
  ASSERT_EQ(h.game->playTicks, 2);
  for (int i = 1; i <= 15; ++i) {
    h.frame(kCtrl);
    ASSERT_EQ(h.game->playTicks, 2 + 10 * i) << "frame " << i;
  }
  EXPECT_EQ(h.game->keyHold[KeyControl], 60);
  h.frame(0);
  EXPECT_EQ(h.game->playTicks, 2 + 150 + 10) << "decided before the frame's first tick";
  h.frame(0);
  EXPECT_EQ(h.game->playTicks, 2 + 150 + 11);
}

TEST(Input, ControlDuringLivePlayRunsOneTickPerFrame) {
  GameHarness h;
  h.tap(kSpace, 2);
  const int before = h.game->playTicks;
  for (int i = 0; i < 5; ++i) h.frame(kCtrl);
  EXPECT_EQ(h.game->playTicks, before + 5);
}

TEST_F(Playback, ItemTwoLoadsTheFileAnewEachTime) {
  start({{1, kZ}});
  h.game->mode = GameMode::GameOver;  // as the full-field test ends a replay
  h.game->modeTicks = 0;
  h.game->replaying = 0;
  test::writeFile(h.dir.file("replay.dat"), replayBytes({{1, kSpace}, {2, kZ}}));
  h.ticks(0, 2);
  h.tap(kSpace, 3);
  ASSERT_EQ(h.game->mode, GameMode::Title);
  ASSERT_EQ(h.game->replaying, 0);
  h.game->menuCursor = 2;
  h.tap(kSpace, 3);
  ASSERT_EQ(h.game->replaying, 1);
  const int events = static_cast<int>(h.game->replay.size()) - 1;
  EXPECT_EQ(events, 2);
}

}  // namespace
