// The portable zip as a player unpacks it: its programs run on a stock
// Windows (every DLL they import is the system's or in the zip) and its
// README reads in Notepad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shipped_imports.h"
#include "support/test_support.h"
#include "wine_support.h"

namespace {

using test::TempDir;
using test::wine::quoted;

const std::string kName = std::string("morvandel-") + MORVANDEL_VERSION + "-windows-x64";

// The zip unpacked into `dir`; its folder.
std::string unpacked(const TempDir& dir) {
  const std::string zip = test::wine::program(kName + ".zip");
  EXPECT_EQ(test::runCommand("unzip -q " + quoted(zip) + " -d " + quoted(dir.path())), 0) << zip;
  return dir.file(kName);
}

TEST(WindowsZip, EveryDllTheProgramsImportIsWindowsOwnOrInTheZip) {
  TempDir dir;
  const std::string folder = unpacked(dir);
  ASSERT_TRUE(test::fileExists(folder + "/morvandel.exe"));
  ASSERT_TRUE(test::fileExists(folder + "/morvandel-sim.exe"));
  EXPECT_EQ(test::wine::unshippedImports(folder), "");
}

TEST(WindowsZip, ReadmeHasWindowsLineEndsAndTellsOfF1AndF2) {
  TempDir dir;
  const std::vector<unsigned char> bytes = test::readFile(unpacked(dir) + "/README.txt");
  const std::string text(bytes.begin(), bytes.end());
  ASSERT_FALSE(text.empty());
  int lines = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\n') continue;
    ++lines;
    EXPECT_TRUE(at > 0 && text[at - 1] == '\r') << "line " << lines << " ends without CR";
  }
  EXPECT_GT(lines, 10);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_NE(text.find("F1"), std::string::npos) << text;
  EXPECT_NE(text.find("F2"), std::string::npos) << text;
}

}  // namespace
