// What the desktop knows of its GL without loading the driver: the GPU
// device nodes of a folder laid out as /dev, and the driver's answer kept
// for the setup it was given for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/desktop/draw_way_probe.h"
#include "support/test_support.h"

namespace {

using platform::DrawWay;
using platform::desktop::gpuDevices;
using platform::desktop::knownDrawWay;
using platform::desktop::rememberDrawWay;

void touch(const std::string& path) { std::ofstream(path).put('\n'); }

TEST(DrawWayProbe, OnlyTheNodesOfGpusCount) {
  test::TempDir dev;
  EXPECT_EQ(gpuDevices(dev.path()), "");
  std::filesystem::create_directories(dev.file("dri/by-path"));
  for (const char* name : {"null", "nvidiactl", "nvidia-modeset", "tty0", "dri/by-path"}) touch(dev.file(name));
  EXPECT_EQ(gpuDevices(dev.path()), "") << "no GPU among them";
  for (const char* name : {"nvidia0", "dri/renderD128", "dri/card0"}) touch(dev.file(name));
  EXPECT_EQ(gpuDevices(dev.path()), "dri/card0,dri/renderD128,nvidia0");
}

TEST(DrawWayProbe, TheAnswerKeptHoldsForItsOwnSetupAlone) {
  unsetenv("LIBGL_ALWAYS_SOFTWARE");
  test::TempDir cache;
  const std::string file = cache.file("morvandel/drawing");
  // No GPU: the CPU, without asking or keeping anything.
  EXPECT_EQ(knownDrawWay("", "setup A", file), DrawWay::Cpu);
  // A GPU, nothing kept yet: the driver must be asked.
  EXPECT_EQ(knownDrawWay("dri/card0", "setup A", file), std::nullopt);
  rememberDrawWay("setup A", file, DrawWay::Cpu);
  EXPECT_EQ(knownDrawWay("dri/card0", "setup A", file), DrawWay::Cpu);
  EXPECT_EQ(knownDrawWay("dri/card0", "setup B", file), std::nullopt) << "another display or driver asks again";
  rememberDrawWay("setup B", file, DrawWay::Gl);
  EXPECT_EQ(knownDrawWay("dri/card0", "setup B", file), DrawWay::Gl);
  // Software GL forced: the CPU whatever was kept.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  EXPECT_EQ(knownDrawWay("dri/card0", "setup B", file), DrawWay::Cpu);
  unsetenv("LIBGL_ALWAYS_SOFTWARE");
  // A damaged file asks again.
  test::writeText(file, "setup B\nsomething\n");
  EXPECT_EQ(knownDrawWay("dri/card0", "setup B", file), std::nullopt);
}

}  // namespace
