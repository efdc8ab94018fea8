// F2's key rows and the settings behind them: which keys a row takes, what
// it shows, and a name no key has left in the file as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/comforts.h"
#include "app/options_menu.h"
#include "app/settings.h"
#include "support/test_support.h"

namespace {

KeyPress key(const std::string& name, MenuKey menuKey = MenuKey::None) { return {menuKey, name}; }

// The action's row waits for a key: one that may be given takes the row;
// one without a name, one no key has and the commands' stay unchosen; Esc
// leaves the row as it was.
TEST(OptionsMenu, AKeyRowTakesTheKeysThatMayBeGiven) {
  OptionsMenu menu;
  Settings settings;
  menu.open();
  for (int i = 0; i < 4; ++i) menu.press(key("Down", MenuKey::Down), settings);
  const int action = static_cast<int>(BoundKey::Action);
  struct Case {
    KeyPress press;
    const char* kept;  // the row's name after it
    const char* shown;
  };
  const Case cases[] = {
      {key("Tab"), "Tab", "TAB"},
      {key(""), "Tab", "TAB"},
      {key("No Such Key"), "Tab", "TAB"},
      {key("x"), "Tab", "TAB"},
      {key("F1"), "Tab", "TAB"},
      {key("\xc3\xb9"), "\xc3\xb9", "U"},  // ù
      {key("Escape", MenuKey::Back), "\xc3\xb9", "U"},
      {key("Keypad Enter", MenuKey::Choose), "Keypad Enter", "KEYPAD ENTER"},
  };
  menu.press(key("Return", MenuKey::Choose), settings);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press.name);
    menu.press(c.press, settings);
    EXPECT_EQ(settings.keys[action], c.kept);
    const FrameOptions shown = menu.frame(settings, 1);
    if (!shown.waitingForKey) {
      EXPECT_STREQ(shown.keys[action], c.shown);
      menu.press(key("Return", MenuKey::Choose), settings);  // the row waits again
    }
  }
}

// A name the file holds that no key has serves as the game's own key,
// shows as it, and stays in the file: the player chose nothing.
TEST(OptionsMenu, ANameNoKeyHasStaysInTheFileAndTheOwnKeyServes) {
  test::TempDir dir;
  const std::string text = "scale=1\nkey_action=Some Future Key\n";
  test::writeText(dir.file(kSettingsFileName), text);
  std::string warning;
  const Settings remembered = loadSettings(dir.path(), warning);
  EXPECT_EQ(warning, "");
  Comforts comforts(remembered, remembered, dir.path());
  comforts.remember();
  const std::vector<unsigned char> bytes = test::readFile(dir.file(kSettingsFileName));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
  platform::Event space{platform::EventType::KeyDown};
  space.keyName = "Space";
  comforts.input().take(space);
  EXPECT_EQ(comforts.input().takeCommand().keys, keyBit(KeySpace));
  OptionsMenu menu;
  EXPECT_STREQ(menu.frame(comforts.settings(), 1).keys[static_cast<int>(BoundKey::Action)], "SPACE");
}

// The NAME row types the font's characters (Space too, P and M as letters
// through the comforts), up to 16; Backspace takes one back, Enter keeps the
// name without its end spaces, Esc leaves the old one. The LEAGUE row
// switches only once there is an address.
TEST(OptionsMenu, TheNameIsTypedAndTheLeagueSwitchesWithAnAddress) {
  OptionsMenu menu;
  Settings settings;
  settings.name = "OLD";
  menu.open();
  for (int i = 0; i < 2; ++i) menu.press(key("Up", MenuKey::Up), settings);
  ASSERT_EQ(menu.press(key("Return", MenuKey::Choose), settings), OptionsMenu::Change::None);
  EXPECT_TRUE(menu.typingName());
  for (const char* k : {"Backspace", "Backspace", "Backspace", "Backspace", "A", "x", "\xc3\xb9", "Tab", "Space", "7",
                        "Up", "!", "Space"}) {
    menu.press(key(k, k == std::string("Space") ? MenuKey::Choose : k == std::string("Up") ? MenuKey::Up : MenuKey::None),
               settings);
  }
  EXPECT_STREQ(menu.frame(settings, 1).name, "A 7! ");
  EXPECT_TRUE(menu.frame(settings, 1).typingName);
  EXPECT_EQ(settings.name, "OLD") << "nothing is kept before Enter";
  EXPECT_EQ(menu.press(key("Return", MenuKey::Choose), settings), OptionsMenu::Change::Name);
  EXPECT_EQ(settings.name, "A 7!");
  EXPECT_FALSE(menu.typingName());

  menu.press(key("Space", MenuKey::Choose), settings);
  for (int i = 0; i < 20; ++i) menu.press(key("Q"), settings);
  menu.press(key("Escape", MenuKey::Back), settings);
  EXPECT_EQ(settings.name, "A 7!");
  menu.press(key("Return", MenuKey::Choose), settings);
  for (int i = 0; i < 20; ++i) menu.press(key("Q"), settings);
  menu.press(key("Return", MenuKey::Choose), settings);
  EXPECT_EQ(settings.name, "A 7!" + std::string(12, 'Q')) << "16 characters at most";

  // P and M are commands, except while a name is typed.
  Comforts comforts(Settings{}, Settings{}, std::string());
  Game game;
  comforts.command(game, PlayerCommand::Options);
  for (int i = 0; i < 2; ++i) comforts.keyPressed(key("Up", MenuKey::Up));
  comforts.keyPressed(key("Return", MenuKey::Choose));
  comforts.command(game, PlayerCommand::Pause);
  comforts.command(game, PlayerCommand::Mute);
  comforts.keyPressed(key("Return", MenuKey::Choose));
  EXPECT_EQ(comforts.settings().name, "PM");
  EXPECT_FALSE(comforts.settings().muted);

  menu.press(key("Down", MenuKey::Down), settings);
  EXPECT_FALSE(menu.frame(settings, 1).leagueAddressSet);
  EXPECT_EQ(menu.press(key("Return", MenuKey::Choose), settings), OptionsMenu::Change::None);
  settings.leagueUrl = "http://127.0.0.1:8080";
  EXPECT_EQ(menu.press(key("Right", MenuKey::Right), settings), OptionsMenu::Change::League);
  EXPECT_TRUE(menu.frame(settings, 1).leagueOn);
  EXPECT_EQ(menu.press(key("Return", MenuKey::Choose), settings), OptionsMenu::Change::League);
  EXPECT_FALSE(settings.leagueOn);
}

}  // namespace
