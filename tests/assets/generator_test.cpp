// The generator itself: a second run writes the very same bytes.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

// Runs the built generator into a scratch folder and compares its files byte for byte with those
// already in the build folder, then checks how it rejects a call without arguments.
TEST(AssetGenerator, ASecondRunWritesIdenticalFiles) {
  test::TempDir dir;
  const std::string generator = test::buildDir() + "/morvandel-assetgen";
  std::string out;
  ASSERT_EQ(test::runCommand("'" + generator + "' '" + dir.path() + "' '" + dir.file("icon.cpp") + "' 2>&1", &out), 0)
      << out;
  const char* files[] = {"img/font.png", "img/panel.png", "snd/hit_1.wav", "snd/hit_2.wav", "snd/hit_3.wav",
                         "snd/hit_4.wav", "snd/hit_5.wav", "snd/bomb.wav", "snd/ground.wav", "snd/levelup.wav",
                         "snd/finish.wav", "snd/bgm.ogg"};
  for (const char* name : files) {
    SCOPED_TRACE(name);
    const auto fresh = test::readFile(dir.file(name));
    // Two empty files would compare equal, so an empty one ends the test here.
    ASSERT_FALSE(fresh.empty());
    // A plain bool keeps a mismatch from printing both files' bytes; the trace gives the name.
    EXPECT_TRUE(fresh == test::readFile(test::buildDir() + "/" + name));
  }
  EXPECT_TRUE(test::readFile(dir.file("icon.cpp")) == test::readFile(test::buildDir() + "/generated/window_icon.cpp"));
}

TEST(AssetGenerator, RefusesAMissingOutputFolderArgument) {
  std::string out;
  // With stderr merged in, the usage text is found on either stream.
  EXPECT_EQ(test::runCommand("'" + test::buildDir() + "/morvandel-assetgen' 2>&1", &out), 2);
  EXPECT_NE(out.find("usage"), std::string::npos) << out;
}

}  // namespace
