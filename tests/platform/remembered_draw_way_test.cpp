// The way of drawing kept from an earlier launch, and the way a driver's
// renderer name gives, as every platform decides them.
#include <gtest/gtest.h>

#include <string>

#include "platform/common/remembered_draw_way.h"
#include "support/test_support.h"

namespace {

using platform::DrawWay;

// Keeps a drawing way in a real file under a temporary folder and reads it back, then checks the
// table from renderer names to ways. The file holds one setup and its answer, so the steps depend
// on each other: keeping setup B replaces setup A. Each recall that cannot be answered must give
// nullopt.
TEST(RememberedDrawWay, IsTakenForTheSameSetupAlone) {
  test::TempDir dir;
  const std::string file = dir.file("cache/morvandel/drawing");
  EXPECT_EQ(platform::rememberedDrawWay("setup A", file), std::nullopt) << "nothing kept yet";
  platform::keepDrawWay("setup A", file, DrawWay::Cpu);
  EXPECT_EQ(platform::rememberedDrawWay("setup A", file), DrawWay::Cpu);
  EXPECT_EQ(platform::rememberedDrawWay("setup B", file), std::nullopt);
  platform::keepDrawWay("setup B", file, DrawWay::Gl);
  EXPECT_EQ(platform::rememberedDrawWay("setup B", file), DrawWay::Gl);
  EXPECT_EQ(platform::rememberedDrawWay("setup A", file), std::nullopt) << "one setup is kept at a time";
  // The setup line matches, so only the unknown word on the second line can make the recall fail.
  test::writeText(file, "setup B\nes3\n");
  EXPECT_EQ(platform::rememberedDrawWay("setup B", file), std::nullopt) << "an answer it does not know";
  // With an empty path, keeping must do no harm and leave nothing to recall.
  platform::keepDrawWay("setup A", "", DrawWay::Cpu);
  EXPECT_EQ(platform::rememberedDrawWay("setup A", ""), std::nullopt) << "no file without a home";
}

TEST(RememberedDrawWay, TheRendererNameGivesTheWay) {
  const struct {
    const char* renderer;
    // Matters only for software renderers: llvmpipe turns from Gl to Cpu when it is set, while GDI
    // Generic is Cpu either way and the NVIDIA name stays Gl even with it set.
    bool cpuOverSoftwareGl;
    DrawWay way;
  } cases[] = {
      {"GDI Generic", false, DrawWay::Cpu},
      {"GDI Generic", true, DrawWay::Cpu},
      {"llvmpipe (LLVM 15.0.6, 256 bits)", false, DrawWay::Gl},
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true, DrawWay::Cpu},
      {"softpipe", true, DrawWay::Cpu},
      {"Google SwiftShader", true, DrawWay::Cpu},
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", true, DrawWay::Gl},
      {"", true, DrawWay::Gl},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::wayForRenderer(c.renderer, c.cpuOverSoftwareGl), c.way)
        << c.renderer << (c.cpuOverSoftwareGl ? " where the CPU outdraws software GL" : "");
  }
}

}  // namespace
