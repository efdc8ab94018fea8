// The Windows simulator under wine runs the rules as the Linux one does:
// the same key scripts give the same traces, "score.dat" and "replay.dat"
// to the byte, damaged saves are read the same way, and the real renderer
// draws the same pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/golden_steps.h"
#include "support/test_support.h"
#include "wine_support.h"

namespace {

using test::TempDir;
using test::wine::quoted;
using test::wine::windowsPath;

const std::string kGolden = std::string(MORVANDEL_SOURCE_DIR) + "/tests/game/golden/";
const std::string kLinuxSim = MORVANDEL_SIM;
const std::string kWindowsSim = test::wine::program("morvandel-sim.exe");

// Under wine a program also ends when the prefix's server goes away under
// it (a busy machine has shown it once): with status 1, never the
// simulator's own (its failures are 2), or with 0 and its trace cut inside
// a line, which the simulator never leaves. Such a run is run once more.
int runUnderWine(const std::string& command, test::OutputSummary& trace) {
  const int status = test::runCommand(command, trace);
  if (status != 1 && !(status == 0 && trace.cut)) return status;
  std::fprintf(stderr, "wine ended the run with status %d after %llu bytes; running it again: %s\n", status,
               static_cast<unsigned long long>(trace.bytes), command.c_str());
  return test::runCommand(command, trace);
}

// One run of each simulator, each in a folder of its own; `keys` is a key
// script of golden/ or "". The traces are summed up as they come, not kept:
// the golden runs print a quarter of a gigabyte.
struct Pair {
  TempDir linux, windows;
  test::OutputSummary linuxTrace, windowsTrace;

  void run(const std::string& keys, const std::string& args) {
    std::string l = kLinuxSim + " --dir " + quoted(linux.path());
    std::string w = test::wine::run(kWindowsSim) + " --dir " + quoted(windowsPath(windows.path()));
    if (!keys.empty()) {
      l += " --keys " + quoted(kGolden + keys);
      w += " --keys " + quoted(windowsPath(kGolden + keys));
    }
    ASSERT_EQ(test::runCommand(l + " " + args, linuxTrace), 0) << l;
    ASSERT_GT(linuxTrace.bytes, 0u) << l;
    ASSERT_EQ(runUnderWine(w + " " + args, windowsTrace), 0) << w;
  }

  void expectSameTrace() const {
    EXPECT_TRUE(linuxTrace == windowsTrace) << "the traces differ: " << linuxTrace.bytes << " and "
                                            << windowsTrace.bytes << " bytes, last lines starting\n  "
                                            << linuxTrace.lastLine.substr(0, 160) << "\n  "
                                            << windowsTrace.lastLine.substr(0, 160);
  }

  // The file `name` is the same in both folders (or missing from both).
  void expectSame(const std::string& name) const {
    ASSERT_EQ(test::fileExists(linux.file(name)), test::fileExists(windows.file(name))) << name;
    if (!test::fileExists(linux.file(name))) return;
    EXPECT_TRUE(test::readFile(linux.file(name)) == test::readFile(windows.file(name))) << name << " differs";
  }
};

TEST(WindowsSim, GoldenRunsGiveTheLinuxBuildsTracesAndFiles) {
  // The golden scripts, one after another in one folder.

  Pair pair;
  for (const golden::Step& step : golden::kSteps) {
    SCOPED_TRACE(step.name);
    pair.run(step.keys, step.args);
    pair.expectSameTrace();
    pair.expectSame("score.dat");
    pair.expectSame("replay.dat");
  }
}

// The whole state, not only its traced part, agrees frame by frame.
TEST(WindowsSim, TheLiveGoldenRunHasTheLinuxDigestEveryFrame) {
  Pair pair;
  pair.run("live.keys", "--digest --frames 37700");
  pair.expectSameTrace();
}

TEST(WindowsSim, DamagedSavesAreReadAsOnLinux) {
  auto records = [](int n) {
    const std::vector<unsigned char> record = {0x10, 0x27, 0, 0, 3, 0, 0, 0};  // 10000 points, level 3
    std::vector<unsigned char> bytes;
    for (int i = 0; i < n; ++i) bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
  };
  std::vector<unsigned char> cut = records(1);
  cut.insert(cut.end(), {1, 2, 3});
  const struct {
    const char* name;
    std::vector<unsigned char> score, replay;
  } cases[] = {
      {"a table cut inside its second record", cut, {}},
      {"eleven records", records(11), {}},
      {"a replay of half an event", {}, {1, 0, 0, 0}},
      {"text with line ends", {'1', '\n', '2', '\r', '\n', '3', '\n', '4'}, {'\n', '\r', '\n', 0, 0, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pair pair;
    for (const TempDir* dir : {&pair.linux, &pair.windows}) {
      if (!c.score.empty()) test::writeFile(dir->file("score.dat"), c.score);
      if (!c.replay.empty()) test::writeFile(dir->file("replay.dat"), c.replay);
    }
    // The title shows the table; the run to GAME OVER saves over it.
    pair.run("escape.keys", "--trace --frames 12200");
    pair.expectSameTrace();
    pair.expectSame("score.dat");
    pair.expectSame("replay.dat");
  }
  // A folder where the table should be: neither build can save, both go on.
  Pair pair;
  for (const TempDir* dir : {&pair.linux, &pair.windows}) test::runCommand("mkdir " + quoted(dir->file("score.dat")));
  pair.run("escape.keys", "--trace --frames 12200");
  pair.expectSameTrace();
  pair.expectSame("replay.dat");
}

TEST(WindowsSim, ShotFramesArePixelIdenticalToLinux) {
  TempDir dir;
  test::writeText(dir.file("keys.txt"), "1 1\n3 0\n");
  // The title at once and after its first second; a run after its start.
  const std::string frames[] = {"2", "60", "300"};
  std::string linuxArgs = " --dir " + quoted(dir.file("")) + " --keys " + quoted(dir.file("keys.txt")) + " --frames 300";
  std::string windowsArgs = " --dir " + quoted(windowsPath(dir.path())) + " --keys " +
                            quoted(windowsPath(dir.file("keys.txt"))) + " --frames 300";
  for (const std::string& f : frames) {
    linuxArgs += " --shot " + f + ":" + quoted(dir.file("linux-" + f + ".png"));
    windowsArgs += " --shot " + f + ":" + quoted(windowsPath(dir.file("windows-" + f + ".png")));
  }
  ASSERT_EQ(test::runCommand(kLinuxSim + linuxArgs + " >/dev/null"), 0);
  ASSERT_EQ(test::runCommand(test::wine::runWithDisplay(kWindowsSim) + windowsArgs + " >/dev/null"), 0);
  for (const std::string& f : frames) {
    SCOPED_TRACE("frame " + f);
    // ImageMagick counts the pixels that differ.
    std::string differing;
    test::runCommand("compare -metric AE " + quoted(dir.file("linux-" + f + ".png")) + " " +
                         quoted(dir.file("windows-" + f + ".png")) + " null: 2>&1",
                     &differing);
    EXPECT_EQ(differing, "0");
  }
}

}  // namespace
