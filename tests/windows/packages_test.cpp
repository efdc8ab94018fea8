// The portable zip as a player unpacks it: its programs run on a stock
// Windows (every DLL they import is the system's or in the zip), say who
// made them and what they are (Explorer's Details, read by the system
// under wine) and its README reads in Notepad.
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

TEST(WindowsZip, EachProgramsVersionRecordNamesItsMakerAndWhatItIs) {
  TempDir dir;
  const std::string folder = unpacked(dir);
  const struct {
    const char* program;
    const char* description;
  } programs[] = {
      {"morvandel.exe", "FileDescription=Morvandel\n"},
      {"morvandel-sim.exe", "FileDescription=Morvandel simulator"},
  };
  for (const auto& p : programs) {
    SCOPED_TRACE(p.program);
    std::string record;
    ASSERT_EQ(test::runCommand(test::wine::run(test::wine::program("morvandel-probe.exe")) + " version " +
                                   quoted(test::wine::windowsPath(folder + "/" + p.program)),
                               &record),
              0);
    EXPECT_NE(record.find("CompanyName=The Morvandel developers\n"), std::string::npos) << record;
    EXPECT_NE(record.find("LegalCopyright=Copyright (c) 2026 The Morvandel developers\n"), std::string::npos) << record;
    EXPECT_NE(record.find(std::string("OriginalFilename=") + p.program + "\n"), std::string::npos) << record;
    EXPECT_NE(record.find(p.description), std::string::npos) << record;
    EXPECT_NE(record.find(std::string("ProductVersion=") + MORVANDEL_VERSION + "\n"), std::string::npos) << record;
  }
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
