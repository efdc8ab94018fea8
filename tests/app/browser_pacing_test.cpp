// The browser's frame function runs the frames due on the game's clock:
// 16/17/17 ms apart at 60 Hz, and 60 a second at any display rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/browser_pacing.h"

namespace {

// Calls at `hz` (with the browser's fractional times, read as whole ms) for
// `seconds`; the frames run by each call.
std::vector<int> framesPerCall(double hz, double seconds, double startMs = 1000.25) {
  BrowserPacer pacer;
  std::vector<int> runs;
  for (int call = 0; call < static_cast<int>(hz * seconds); ++call) {
    const double t = startMs + call * 1000.0 / hz;
    runs.push_back(framesDue(pacer, static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::floor(t)))));
  }
  return runs;
}

int total(const std::vector<int>& runs) {
  int n = 0;
  for (int r : runs) n += r;
  return n;
}

TEST(BrowserPacing, At60HzEveryRefreshRunsOneFrameOnThe16_17_17Schedule) {
  const std::vector<int> runs = framesPerCall(60, 20);
  for (std::size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i], 1) << "call " << i;

  BrowserPacer pacer;
  std::vector<std::uint32_t> due;
  framesDue(pacer, 500);
  for (int i = 0; i < 6; ++i) {
    due.push_back(pacer.nextDue);
    framesDue(pacer, pacer.nextDue);
  }
  EXPECT_EQ(due, (std::vector<std::uint32_t>{516, 533, 550, 566, 583, 600}));
}

TEST(BrowserPacing, OtherDisplayRatesStillRunSixtyFramesASecond) {
  struct Case {
    double hz;
    int mostPerCall;
  };
  for (const Case c : {Case{30, 2}, Case{50, 2}, Case{59.94, 2}, Case{75, 1}, Case{120, 1}, Case{144, 1},
                       Case{240, 1}}) {
    SCOPED_TRACE(c.hz);
    const std::vector<int> runs = framesPerCall(c.hz, 60);
    // 60 seconds of calls: 3600 frames, give or take the one in flight.
    EXPECT_NEAR(total(runs), 3600, 1);
    int most = 0;
    for (int r : runs) most = std::max(most, r);
    EXPECT_EQ(most, c.mostPerCall);
  }
}

TEST(BrowserPacing, AStallIsDroppedNotPlayedFast) {
  BrowserPacer pacer;
  framesDue(pacer, 1000);
  EXPECT_EQ(framesDue(pacer, 1017), 1);
  // A hidden tab gets no calls for five seconds: a few frames catch up, the
  // rest are not run, and the schedule starts again from now.
  EXPECT_EQ(framesDue(pacer, 6000), kMostFramesPerCall);
  EXPECT_EQ(pacer.nextDue, 6000u);
  EXPECT_EQ(framesDue(pacer, 6000), 1);
  EXPECT_EQ(framesDue(pacer, 6001), 0);
}

TEST(BrowserPacing, TheClockWrappingAroundChangesNothing) {
  const std::vector<int> runs = framesPerCall(60, 10, 4294967296.0 - 5000.0);
  for (std::size_t i = 1; i < runs.size(); ++i) ASSERT_EQ(runs[i], 1) << "call " << i;
}

}  // namespace
