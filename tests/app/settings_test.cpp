// The remembered settings on real files: what a file gives, what a damaged
// or hostile one gives (its good lines or the defaults, never a stop), and
// how they are written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/launch_options.h"
#include "app/settings.h"
#include "platform/config_folder.h"
#include "support/test_support.h"

namespace {

// The window's settings, with the volumes and the keys as they default.
Settings basic(int scale, bool fullscreen, bool muted) {
  Settings s;
  s.scale = scale;
  s.fullscreen = fullscreen;
  s.muted = muted;
  return s;
}

std::string describe(const Settings& s) {
  return "scale " + std::to_string(s.scale) + " fullscreen " + std::to_string(s.fullscreen) + " mute " +
         std::to_string(s.muted);
}

TEST(Settings, TextsGiveTheirValuesOrTheDefaults) {
  struct Case {
    std::string text;
    Settings expected;
    bool damaged;
  };
  const Settings defaults;
  const Case cases[] = {
      {"", defaults, false},
      {"scale=3\nfullscreen=1\nmute=1\n", basic(3, true, true), false},
      {"  scale = 2 \r\n[morvandel]\n# a comment\n; another\n\nmute=1", basic(2, false, true), false},
      {"scale=4\nvolume=7\n", basic(4, false, false), false},  // a name of another version is skipped
      {"scale=2\nscale=1\n", basic(1, false, false), false},   // the last one counts
      {"scale=0\n", defaults, true},
      {"scale=5\n", defaults, true},
      {"scale=-1\n", defaults, true},
      {"scale=2x\n", defaults, true},
      {"scale=99999999999999999999\n", defaults, true},
      {"scale=\n", defaults, true},
      {"mute=2\n", defaults, true},
      // A bad line is skipped alone; the lines around it count.
      {"mute=1\nfullscreen=yes\n", basic(1, false, true), true},
      {"scale=9\nfullscreen=1\n", basic(1, true, false), true},
      {"scale=2\njunk\nmute=1\n", basic(2, false, true), true},
      {"scale=2\n[open\n", basic(2, false, false), true},
      {std::string("scale=2\n\0mute=1\n", 16), defaults, true},
      {"\x89PNG\r\n\x1a\n\xff\xfe", defaults, true},
      {"=1\n", defaults, true},
      {"scale=2\r\n  \t\r\nmute=1\r\n", basic(2, false, true), false},  // a blank CR LF line
  };
  for (const Case& c : cases) {
    bool damaged = !c.damaged;
    const Settings got = parseSettings(c.text, &damaged);
    EXPECT_EQ(got, c.expected) << describe(got) << " from \"" << c.text << "\"";
    EXPECT_EQ(damaged, c.damaged) << c.text;
  }
}

// The options' volumes and keys read back as written; a bad one is
// skipped alone.
TEST(Settings, VolumesAndKeysReadBack) {
  Settings chosen = basic(2, false, true);
  chosen.musicVolume = 3;
  chosen.effectsVolume = 0;
  chosen.keys[static_cast<int>(BoundKey::Action)] = "X";
  chosen.keys[static_cast<int>(BoundKey::FastForward)] = "Left Shift";
  bool damaged = true;
  EXPECT_EQ(parseSettings(settingsText(chosen), &damaged), chosen) << settingsText(chosen);
  EXPECT_FALSE(damaged);
  Settings expected;
  expected.effectsVolume = 4;
  expected.keys[static_cast<int>(BoundKey::Up)] = "W";
  EXPECT_EQ(parseSettings("music_volume=11\neffects_volume=4\nkey_up=W\nkey_down=" + std::string(40, 'Q') + "\n",
                          &damaged),
            expected);
  EXPECT_TRUE(damaged);
}

// The name and the league's address read back; a name the font cannot
// draw or the league would refuse, and an address that is none, are
// damaged lines; a file that sets neither is written as before.
TEST(Settings, TheNameAndTheLeagueReadBack) {
  Settings chosen;
  chosen.name = "ANNE-MARIE 2";
  chosen.leagueUrl = "http://127.0.0.1:8080";
  chosen.leagueOn = true;
  bool damaged = true;
  EXPECT_EQ(parseSettings(settingsText(chosen), &damaged), chosen) << settingsText(chosen);
  EXPECT_FALSE(damaged);
  EXPECT_EQ(settingsText(Settings{}).find("\nname="), std::string::npos);
  EXPECT_EQ(settingsText(Settings{}).find("\nleague"), std::string::npos);
  const char* refused[] = {"name=anne", "name=A\tB", "name=" "ABCDEFGHIJKLMNOPQ", "name=A_B", "league_url=ftp://x",
                           "league_url=http://", "league_url=http://a b", "league=2"};
  for (const char* line : refused) {
    EXPECT_EQ(parseSettings(std::string(line) + "\nmute=1\n", &damaged), basic(1, false, true)) << line;
    EXPECT_TRUE(damaged) << line;
  }
}

// A key's name is any key's label (a French layout's "ù" too), and one no
// key has here is kept for the edition or version that has it; the keys the
// commands keep are refused as F2 refuses them.
TEST(Settings, KeyNamesReadBackAndTheCommandsKeysAreRefused) {
  Settings chosen;
  chosen.keys[static_cast<int>(BoundKey::Action)] = "\xc3\xb9";  // ù
  chosen.keys[static_cast<int>(BoundKey::Left)] = "Keypad 4";
  chosen.keys[static_cast<int>(BoundKey::Up)] = "Some Future Key";
  bool damaged = true;
  EXPECT_EQ(parseSettings(settingsText(chosen), &damaged), chosen) << settingsText(chosen);
  EXPECT_FALSE(damaged);
  const char* refused[] = {"F1", "F2", "P", "M", "Escape", "F11", "\xc3", "a\x01b", "\xc0\xb9"};
  for (const char* name : refused) {
    const Settings got = parseSettings(std::string("key_action=") + name + "\nmute=1\n", &damaged);
    EXPECT_TRUE(damaged) << name;
    EXPECT_EQ(got, basic(1, false, true)) << name;
  }
}

TEST(Settings, SavedSettingsReadBackInAFreshPrivateFolder) {
  test::TempDir dir;
  const std::string folder = dir.file("config/morvandel");
  for (const Settings& s : {basic(2, true, false), basic(4, false, true), Settings{}}) {
    std::string error;
    ASSERT_TRUE(saveSettings(folder, s, error)) << error;
    std::string warning;
    EXPECT_EQ(loadSettings(folder, warning), s) << describe(s);
    EXPECT_EQ(warning, "");
  }
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(dir.file("config").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Nothing but the file itself is left behind.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) entries += e.path().filename() != "settings.ini";
  EXPECT_EQ(entries, 0);
}

TEST(Settings, HostileFilesGiveTheDefaults) {
  test::TempDir dir;
  const std::string path = dir.file("settings.ini");
  std::string warning;
  // Missing: the defaults, and nothing worth saying.
  EXPECT_EQ(loadSettings(dir.path(), warning), Settings{});
  EXPECT_EQ(warning, "");
  EXPECT_EQ(loadSettings("", warning), Settings{});

  // Valid lines followed by enough comment to pass the limit.
  test::writeText(path, "scale=3\n" + std::string(kMaxSettingsBytes, '#') + "\n");
  EXPECT_EQ(loadSettings(dir.path(), warning), Settings{});
  EXPECT_NE(warning.find("larger"), std::string::npos) << warning;

  test::writeText(path, "scale=3\nmute=9\n");
  EXPECT_EQ(loadSettings(dir.path(), warning), basic(3, false, false));
  EXPECT_NE(warning.find(path), std::string::npos) << warning;

  // A pipe nobody writes to must not hang the start; a folder is no file.
  std::filesystem::remove(path);
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  EXPECT_EQ(loadSettings(dir.path(), warning), Settings{});
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_EQ(loadSettings(dir.path(), warning), Settings{});
  EXPECT_EQ(warning, "");
}

TEST(Settings, AFailedSaveKeepsTheOldFile) {
  test::TempDir dir;
  std::string error;
  ASSERT_TRUE(saveSettings(dir.path(), basic(2, false, false), error)) << error;
  // A file where the folder should be.
  test::writeText(dir.file("blocked"), "x");
  EXPECT_FALSE(saveSettings(dir.file("blocked"), basic(3, false, false), error));
  EXPECT_NE(error, "");
  if (geteuid() != 0) {  // root writes anywhere
    chmod(dir.path().c_str(), 0500);
    EXPECT_FALSE(saveSettings(dir.path(), basic(3, true, true), error));
    chmod(dir.path().c_str(), 0700);
  }
  std::string warning;
  EXPECT_EQ(loadSettings(dir.path(), warning), basic(2, false, false));
}

// A settings.ini that is a link into a dotfiles folder stays a link: the
// file it leads to is replaced, in its own folder (before, the link was
// replaced by a regular file). A save that fails says why.
TEST(Settings, ALinkedFileIsWrittenWhereItLeads) {
  test::TempDir dir;
  const std::string folder = dir.file("config");
  const std::string dotfiles = dir.file("dotfiles");
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(dotfiles + "/morvandel");
  const std::string link = folder + "/settings.ini";
  const std::string target = dotfiles + "/morvandel/settings.ini";
  for (const std::string& to : {target, std::string("../dotfiles/morvandel/settings.ini")}) {
    SCOPED_TRACE(to);
    std::filesystem::remove(link);
    std::filesystem::remove(target);
    std::filesystem::create_symlink(to, link);
    for (const Settings& s : {basic(3, false, true), basic(2, true, false)}) {
      std::string error;
      ASSERT_TRUE(saveSettings(folder, s, error)) << error;
      EXPECT_TRUE(std::filesystem::is_symlink(link));
      EXPECT_EQ(std::filesystem::read_symlink(link), to);
      std::string warning;
      EXPECT_EQ(loadSettings(dotfiles + "/morvandel", warning), s);
      EXPECT_EQ(loadSettings(folder, warning), s);
    }
    for (const std::string& f : {folder, dotfiles + "/morvandel"}) {
      int entries = 0;
      for (const auto& e : std::filesystem::directory_iterator(f)) entries += e.path().filename() != "settings.ini";
      EXPECT_EQ(entries, 0) << f;
    }
  }
  // A link into a folder that is not there: the reason is named.
  std::filesystem::remove(link);
  std::filesystem::create_symlink(dir.file("gone/settings.ini"), link);
  std::string error;
  EXPECT_FALSE(saveSettings(folder, basic(2, false, false), error));
  EXPECT_EQ(error, "cannot write " + link + ": No such file or directory");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
}

// A link is written through only to a regular file: one to a pipe or a
// device is refused with the reason, and what it leads to stays (before,
// the pipe was replaced by a file; as root, a link to /dev/null would have
// replaced /dev/null). The device is a null device of the test's own, made
// where root may: a fault here must never cost the machine its /dev/null.
TEST(Settings, ALinkToSomethingNotAFileIsNotWrittenThrough) {
  test::TempDir dir;
  const std::string folder = dir.file("config");
  std::filesystem::create_directories(folder);
  const std::string link = folder + "/settings.ini";
  const std::string pipe = dir.file("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::vector<std::string> targets{pipe};
  const std::string device = dir.file("null");
  if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) targets.push_back(device);
  for (const std::string& to : targets) {
    SCOPED_TRACE(to);
    std::filesystem::remove(link);
    std::filesystem::create_symlink(to, link);
    std::string error;
    EXPECT_FALSE(saveSettings(folder, basic(2, false, false), error));
    EXPECT_EQ(error, "cannot write " + link + ": " + to + " is not a regular file");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
  }
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  if (targets.size() > 1) {
    EXPECT_TRUE(std::filesystem::is_character_file(device));
  }
  // The name itself a pipe: left alone too.
  std::filesystem::remove(link);
  ASSERT_EQ(mkfifo(link.c_str(), 0600), 0);
  std::string error;
  EXPECT_FALSE(saveSettings(folder, basic(2, false, false), error));
  EXPECT_EQ(error, "cannot write " + link + ": it is not a regular file");
  EXPECT_TRUE(std::filesystem::is_fifo(link));
}

// The warning says what was used: a binary file gives the defaults whole
// (before: "damaged lines were skipped"), damaged lines leave the others.
TEST(Settings, TheWarningSaysWhatWasUsed) {
  test::TempDir dir;
  const std::string path = dir.file("settings.ini");
  struct Case {
    std::string text;
    Settings expected;
    std::string says;  // after the path
  };
  const Case cases[] = {
      {std::string("scale=3\n\x89PNG\0\x1a\n", 15), Settings{}, " is not a text file; using the defaults"},
      {"\x89PNG\x1a\n", Settings{}, " has damaged lines; they were skipped, which leaves the defaults"},
      {"scale=3\nmute=9\n", basic(3, false, false), " has damaged lines; they were skipped and the others count"},
      {"scale=3\n", basic(3, false, false), ""},
  };
  for (const Case& c : cases) {
    test::writeText(path, c.text);
    std::string warning;
    EXPECT_EQ(loadSettings(dir.path(), warning), c.expected) << c.text;
    EXPECT_EQ(warning, c.says.empty() ? std::string() : path + c.says) << c.text;
  }
}

TEST(ConfigFolder, AbsoluteXdgValueElseTheHomesConfig) {
  struct Case {
    const char* xdg;
    const char* home;
    std::string folder;
  };
  const Case cases[] = {
      {"/x/config", "/home/p", "/x/config/morvandel"},
      {"/x/config//", "/home/p", "/x/config/morvandel"},
      {nullptr, "/home/p", "/home/p/.config/morvandel"},
      {"", "/home/p/", "/home/p/.config/morvandel"},
      {"config", "/home/p", "/home/p/.config/morvandel"},
      {"../../etc", "/home/p", "/home/p/.config/morvandel"},
      {nullptr, "home", ""},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::findConfigFolder(c.xdg, c.home), c.folder)
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

TEST(LaunchOptions, CommandLineWinsOverTheFile) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
    Settings expected;  // over a file of scale 3, fullscreen, muted
  };
  const Settings file = basic(3, true, true);
  const Case cases[] = {
      {{}, true, file},
      {{"--scale", "1"}, true, basic(1, true, true)},
      {{"--scale", "4", "--windowed"}, true, basic(4, false, true)},
      {{"--windowed", "--fullscreen"}, true, file},
      {{"--scale", "0"}, false, {}},
      {{"--scale", "5"}, false, {}},
      {{"--scale", "22"}, false, {}},
      {{"--scale"}, false, {}},
      {{"--mute"}, false, {}},
      {{"level"}, false, {}},
      {{"--league"}, false, {}},
      {{"--league", "127.0.0.1:8080"}, false, {}},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"morvandel"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    LaunchOptions options;
    std::string error;
    const bool ok = parseLaunchOptions(static_cast<int>(argv.size()), argv.data(), options, error);
    EXPECT_EQ(ok, c.ok) << (c.args.empty() ? "(none)" : c.args[0]);
    if (ok) {
      EXPECT_EQ(withLaunchOptions(file, options), c.expected) << describe(withLaunchOptions(file, options));
    } else {
      EXPECT_NE(error, "");
    }
  }
  // --league gives the address and turns the league on.
  std::vector<const char*> argv{"morvandel", "--league", "http://127.0.0.1:9"};
  LaunchOptions options;
  std::string error;
  ASSERT_TRUE(parseLaunchOptions(3, argv.data(), options, error)) << error;
  const Settings got = withLaunchOptions(file, options);
  EXPECT_EQ(got.leagueUrl, "http://127.0.0.1:9");
  EXPECT_TRUE(got.leagueOn);
}

}  // namespace
