// morvandel-sim --shot: the real renderer draws chosen frames into PNG files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim_runner.h"

namespace {

unsigned be32(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<unsigned>(b[at]) << 24 | static_cast<unsigned>(b[at + 1]) << 16 |
         static_cast<unsigned>(b[at + 2]) << 8 | static_cast<unsigned>(b[at + 3]);
}

TEST(SimShot, WritesEachRequestedFrameAs640x480Png) {
  test::TempDir dir;
  const std::string title = dir.file("title.png"), play = dir.file("play.png");
  const test::SimRun run =
      test::runSim(dir, "1 1\n3 0\n", "--frames 40 --shot 2:" + test::quoted(title) + " --shot 40:" + test::quoted(play));
  ASSERT_EQ(run.status, 0) << run.stderrText;
  for (const std::string& path : {title, play}) {
    const std::vector<unsigned char> png = test::readFile(path);
    ASSERT_GT(png.size(), 33u) << path;
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(be32(png, 16), 640u);
    EXPECT_EQ(be32(png, 20), 480u);
  }
  // Drawing changes nothing in the simulation.
  const test::SimRun headless = test::runSim(dir, "1 1\n3 0\n", "--frames 40");
  EXPECT_EQ(headless.lines, run.lines);
}

TEST(SimShot, FailsWhenTheShotCannotBeWritten) {
  test::TempDir dir;
  const struct {
    std::string args, message;
  } cases[] = {
      {"--frames 5 --shot 3:" + test::quoted(dir.file("missing/x.png")), "screenshot of frame 3"},
      {"--frames 5 --shot 9:" + test::quoted(dir.file("late.png")), "no frame 9"},
  };
  for (const auto& c : cases) {
    const test::SimRun run = test::runSim(dir, "", c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_NE(run.stderrText.find(c.message), std::string::npos) << run.stderrText;
  }
}

}  // namespace
