// Drawing must never change the simulation: a run drawn with the real
// renderer every frame traces exactly like the same run headless.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

TEST(DrawDeterminism, ARunDrawnEveryFrameTracesLikeTheHeadlessRun) {
  test::TempDir drawn, headless;
  // Holds that slide blocks over the flaps: chains, clears and level-ups by frame 1500.
  std::string keys = "10 8\n16 0\n";
  for (int f = 200; f < 1500; f += 190) keys += std::to_string(f) + " 8\n" + std::to_string(f + 150) + " 0\n";
  test::writeText(drawn.file("keys.txt"), keys);

  const std::string run = std::string(MORVANDEL_SIM) + " --trace --frames 1500 --keys " + drawn.file("keys.txt");
  std::string withDrawing, without;
  ASSERT_EQ(test::runCommand(run + " --dir " + drawn.path() + " --shot 1500:" + drawn.file("last.png"), &withDrawing), 0);
  ASSERT_EQ(test::runCommand(run + " --dir " + headless.path(), &without), 0);
  ASSERT_TRUE(test::fileExists(drawn.file("last.png")));
  EXPECT_NE(without.find("\"chain\":3"), std::string::npos) << "the run should have chained";
  EXPECT_NE(without.find("\"level\":3"), std::string::npos) << "the run should have levelled up";
  EXPECT_TRUE(withDrawing == without) << "the traces part at byte " << [&] {
    std::size_t i = 0;
    while (i < withDrawing.size() && i < without.size() && withDrawing[i] == without[i]) ++i;
    return i;
  }();
}

}  // namespace
