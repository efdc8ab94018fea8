// Where the game looks for its data and puts its saves, on real folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/game_folders.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// The build folder and an unpacked folder read the data beside the program
// but save where the installed game does, so that `make clean` or a new
// copy keeps the table; only with no usable home do the saves stay beside.
TEST(GameFolders, DataBesideTheProgramIsReadThereWhileTheSavesGoToTheDataHome) {
  test::TempDir root;
  const std::string program = root.file("usr/games");
  fs::create_directories(root.file("usr/share/games/morvandel/img"));
  for (const char* beside : {"img", "snd"}) {
    SCOPED_TRACE(beside);
    fs::remove_all(program);
    fs::create_directories(program + "/" + beside);
    platform::GameFolders f = platform::findGameFolders(program, "/xdg", "/home/p");
    EXPECT_EQ(f.data, program);
    EXPECT_FALSE(f.installed);
    EXPECT_EQ(f.save, "/xdg/morvandel");
    EXPECT_TRUE(f.playerSaves);
    f = platform::findGameFolders(program, nullptr, "/home/p");
    EXPECT_EQ(f.save, "/home/p/.local/share/morvandel");
    EXPECT_TRUE(f.playerSaves);
    f = platform::findGameFolders(program, "rel", "");
    EXPECT_EQ(f.save, program);
    EXPECT_FALSE(f.playerSaves);
  }
}

TEST(GameFolders, NoDataAnywhereReadsBesideTheProgram) {
  test::TempDir root;
  const platform::GameFolders f = platform::findGameFolders(root.path(), "/xdg", "/home/p");
  EXPECT_EQ(f.data, root.path());
  EXPECT_FALSE(f.installed);
  EXPECT_EQ(f.save, "/xdg/morvandel");
}

TEST(GameFolders, InstalledTreeReadsShareAndSavesInTheDataHome) {
  test::TempDir root;
  const std::string program = root.file("usr/games");
  fs::create_directories(program);
  fs::create_directories(root.file("usr/share/games/morvandel/img"));
  struct Case {
    const char* xdg;
    const char* home;
    std::string save;
  };
  const Case cases[] = {
      {"/d/data", "/home/p", "/d/data/morvandel"},
      {"/d/data//", "/home/p", "/d/data/morvandel"},
      {nullptr, "/home/p", "/home/p/.local/share/morvandel"},
      {nullptr, "/home/p/", "/home/p/.local/share/morvandel"},
      // Empty or relative values are ignored, as the XDG rules say.
      {"", "/home/p", "/home/p/.local/share/morvandel"},
      {"data", "/home/p", "/home/p/.local/share/morvandel"},
      {"../../etc", "/home/p", "/home/p/.local/share/morvandel"},
      {"", "", program},
      {nullptr, "home", program},
  };
  for (const Case& c : cases) {
    const platform::GameFolders f = platform::findGameFolders(program, c.xdg, c.home);
    EXPECT_EQ(f.data, root.file("usr/share/games/morvandel"));
    EXPECT_TRUE(f.installed);
    EXPECT_EQ(f.save, c.save) << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    EXPECT_EQ(f.playerSaves, c.save != program);
  }
}

}  // namespace
