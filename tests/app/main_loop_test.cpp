#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/session.h"
#include "game/game.h"
#include "support/test_support.h"
#include "platform/headless.h"

namespace {

namespace hl = platform::headless;

// Records the clock at every frame step; can take time or ask to quit.
class RecordingHost final : public LoopHost {
 public:
  int quitAfter = 0;        // frames; 0 = never
  int slowFrame = -1;       // this frame step takes `slowMs`
  std::uint32_t slowMs = 0;
  std::vector<std::uint32_t> frameTimes;
  std::vector<int> fpsAtFrame;
  int dispatched = 0;
  std::uint32_t prepareMs = 0;  // the first frame's preparation takes this long
  std::vector<std::uint32_t> preparedAt;

  InputPolicy input;
  bool quit = false;

  void dispatch(const platform::Event& event) override {
    ++dispatched;
    input.take(event);
  }
  bool quitRequested() const override { return quit || input.closeRequested(); }
  void prepareFirstFrame() override {
    preparedAt.push_back(platform::nowMs());
    hl::advanceClock(prepareMs);
  }
  void frameStep(int framesPerSecond) override {
    fpsAtFrame.push_back(framesPerSecond);
    frameTimes.push_back(platform::nowMs());
    if (static_cast<int>(frameTimes.size()) == slowFrame + 1) hl::advanceClock(slowMs);
    if (quitAfter && static_cast<int>(frameTimes.size()) >= quitAfter) quit = true;
  }
};

class MainLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::setClock(0);
    hl::clearEvents();
  }
};

TEST_F(MainLoopTest, FramesRunSixteenSeventeenSeventeen) {
  RecordingHost host;
  host.quitAfter = 301;
  FramePacer pacer;
  runFrames(pacer, host);
  ASSERT_EQ(host.frameTimes.size(), 301u);
  EXPECT_EQ(host.frameTimes[0], 16u);
  EXPECT_EQ(host.frameTimes[1] - host.frameTimes[0], 17u);
  EXPECT_EQ(host.frameTimes[2] - host.frameTimes[1], 17u);
  for (std::size_t i = 3; i + 3 <= host.frameTimes.size(); i += 3) {
    EXPECT_EQ(host.frameTimes[i + 2] - host.frameTimes[i - 1], 50u) << "group from frame " << i;
  }
}

// The first frame's preparation runs once, inside the first wait: a short
// one leaves the pattern as it was, a long one delays only the first frame.
TEST_F(MainLoopTest, TheFirstFrameIsPreparedDuringTheFirstWait) {
  for (std::uint32_t prepareMs : {5u, 30u}) {
    SetUp();
    RecordingHost host;
    host.quitAfter = 4;
    host.prepareMs = prepareMs;
    FramePacer pacer;
    runFrames(pacer, host);
    ASSERT_EQ(host.preparedAt.size(), 1u) << prepareMs;
    EXPECT_EQ(host.preparedAt[0], 0u) << prepareMs;
    ASSERT_EQ(host.frameTimes.size(), 4u) << prepareMs;
    EXPECT_EQ(host.frameTimes[0], prepareMs < 16 ? 16u : prepareMs + 1) << prepareMs;
    EXPECT_EQ(host.frameTimes[1] - host.frameTimes[0], 17u) << prepareMs;
  }
}

TEST_F(MainLoopTest, FramesPerSecondReads62ThenSixtyOne) {
  RecordingHost host;
  host.quitAfter = 60 * 4;
  FramePacer pacer;
  runFrames(pacer, host);
  // 0 until the first measuring window ends.
  EXPECT_EQ(host.fpsAtFrame[1], 0);
  EXPECT_EQ(host.fpsAtFrame[60], 0);
  EXPECT_EQ(pacer.framesPerSecond, 61);
  std::vector<int> windows;
  for (std::size_t i = 1; i < host.fpsAtFrame.size(); ++i) {
    if (host.fpsAtFrame[i] != host.fpsAtFrame[i - 1]) windows.push_back(host.fpsAtFrame[i]);
  }
  ASSERT_GE(windows.size(), 2u);
  EXPECT_EQ(windows[0], 62);
  EXPECT_EQ(windows[1], 61);
}

TEST_F(MainLoopTest, SlowStepDelaysOnlyItsOwnFrame) {
  RecordingHost host;
  host.quitAfter = 12;
  host.slowFrame = 4;
  host.slowMs = 40;
  FramePacer pacer;
  runFrames(pacer, host);
  const auto& t = host.frameTimes;
  // The wait after the slow step makes one pump pass with its 1 ms sleep.
  EXPECT_EQ(t[5], t[4] + 40 + 1);
  // From then on the frames keep their pattern from the new start.
  EXPECT_EQ(t[8] - t[5], 50u);
  EXPECT_EQ(t[11] - t[8], 50u);
}

TEST_F(MainLoopTest, CloseDuringPumpEndsAfterThatFramesStep) {
  RecordingHost host;
  hl::pushEvent({platform::EventType::WindowClosed, 0, 0});
  FramePacer pacer;
  runFrames(pacer, host);
  EXPECT_EQ(host.dispatched, 1);
  EXPECT_TRUE(host.input.closeRequested());
  EXPECT_EQ(host.frameTimes.size(), 1u);  // the frame in which it was closed still ran
}

TEST_F(MainLoopTest, QuitBeforeTheLoopRunsNoFrame) {
  RecordingHost host;
  host.quit = true;
  FramePacer pacer;
  runFrames(pacer, host);
  EXPECT_TRUE(host.frameTimes.empty());
}

TEST_F(MainLoopTest, OneEventIsDispatchedPerPumpPass) {
  RecordingHost host;
  host.quitAfter = 1;
  for (int i = 0; i < 40; ++i) hl::pushEvent({platform::EventType::PointerMoved, 1, 1});
  FramePacer pacer;
  runFrames(pacer, host);
  EXPECT_EQ(host.dispatched, 16);  // 16 passes of 1 ms in the first frame
}



// The headless twin's events reach the game through the one input policy:
// a Space pressed and let go between two frames is a tap that starts a run,
// and a chosen key plays while the one it replaced does nothing.
TEST_F(MainLoopTest, KeysPumpedBetweenTwoFramesReachTheGame) {
  test::TempDir dir;
  SessionOptions options;
  options.withRenderer = false;
  options.dataFolder = dir.path();
  options.game.saveFolder = dir.path();
  struct Case {
    const char* chosen;  // the action's key
    const char* tapped;
    bool starts;
  };
  for (const Case& c : {Case{"", "Space", true}, Case{"X", "X", true}, Case{"X", "Space", false}}) {
    SCOPED_TRACE(std::string(c.tapped) + " with the action on \"" + c.chosen + "\"");
    Session session(options);
    Settings settings;
    settings.keys[static_cast<int>(BoundKey::Action)] = c.chosen;
    Comforts comforts(settings, settings, "");
    GameHost host(session, comforts);
    const auto frame = [&] {
      platform::Event event;
      while (platform::pollEvent(event)) host.dispatch(event);
      host.frameStep(60);
    };
    for (int i = 0; i < 5; ++i) frame();
    ASSERT_EQ(session.game().mode, GameMode::Title);
    platform::Event key{platform::EventType::KeyDown};
    key.keyCode = 44;
    key.keyName = c.tapped;
    hl::pushEvent(key);
    key.type = platform::EventType::KeyUp;
    hl::pushEvent(key);
    frame();
    frame();
    EXPECT_EQ(session.game().mode == GameMode::Play, c.starts);
  }
}

}  // namespace
