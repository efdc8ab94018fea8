// What the window teaches and tells beside the game (headless, the real
// session and comforts): the first-run prompt, where it stands and when it
// goes for good, the help's pages, and GAME OVER's record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/comforts.h"
#include "render/help_screen_pages.h"
#include "render/overlay_layout.h"
#include "render/text.h"
#include "sim/script/key_script.h"
#include "support/test_support.h"

namespace {

std::vector<KeyScriptStep> script(const std::string& text) {
  std::vector<KeyScriptStep> steps;
  std::string error;
  EXPECT_TRUE(parseKeyScript(text, steps, error)) << error;
  return steps;
}

std::vector<KeyScriptStep> golden(const std::string& name) {
  const std::vector<unsigned char> bytes = test::readFile(MORVANDEL_SOURCE_DIR "/tests/game/golden/" + name);
  return script(std::string(bytes.begin(), bytes.end()));
}

std::unique_ptr<Session> headlessSession(const std::string& saveFolder) {
  SessionOptions options;
  options.withRenderer = false;
  options.dataFolder = test::buildDir();
  options.game.saveFolder = saveFolder;
  return std::make_unique<Session>(options);
}

TickCommand keysOnly(KeyMask keys) { return TickCommand{keys, false, 0, 0}; }

// A session and its comforts played by a key script, frame by frame.
struct Played {
  explicit Played(const std::string& saves, const Settings& settings = Settings{}, const std::string& config = "")
      : session(headlessSession(saves)), comforts(settings, settings, config) {}
  // Runs frames `from`..`to` of `steps`, calling `each` with every frame drawn.
  template <typename Each>
  void run(const std::vector<KeyScriptStep>& steps, int from, int to, Each each) {
    KeyScriptPlayer player(steps);
    for (int frame = from; frame <= to && !session->game().quitRequested; ++frame) {
      comforts.frameStep(*session, keysOnly(player.at(frame).mask), 0);
      each(drawn());
    }
  }
  // The frame the comforts hand the renderer now.
  Frame drawn() const {
    Frame f = session->frame();
    f.guide = comforts.guide(*session);
    return f;
  }

  std::unique_ptr<Session> session;
  Comforts comforts;
};

TEST(Guide, ThePromptNeverCoversTheBoardsPlayAndGoesOnceARunScored) {
  // The long golden run (five level-ups, a board grown wide) and the title
  // after it, then a second run left alone.
  test::TempDir saves, config;
  Played played(saves.path(), Settings{}, config.path());
  int taughtFrames = 0;
  const auto check = [&](const Frame& f) {
    if (!f.guide.teach) return;
    ++taughtFrames;
    ASSERT_TRUE(f.board);
    EXPECT_TRUE(f.mode == FrameMode::Title || (f.mode == FrameMode::Play && f.playTicks < 120));
    const BoardPlay play = boardPlay(*f.board);
    // The longest key name F2 can show, and the game's own.
    for (const std::string& key : {std::string(f.guide.keys[0]), std::string(kOptionKeyName - 1, 'W')}) {
      const TeachingPrompt prompt = teachingPrompt(key);
      EXPECT_FALSE(overlaps(prompt.box, play.grid)) << "mode " << int(f.mode) << " tick " << f.modeTicks;
      EXPECT_FALSE(overlaps(prompt.box, play.lift)) << "mode " << int(f.mode) << " tick " << f.modeTicks;
      EXPECT_GE(prompt.box.left, -1.0f);
      EXPECT_LE(prompt.box.right, 1.0f);
      for (const std::string& line : prompt.lines) EXPECT_LE(int(line.size()), kTextMaxGlyphs) << line;
    }
  };
  played.run(golden("live.keys"), 1, 37700, check);
  EXPECT_GT(taughtFrames, 120) << "the title and START taught nothing";
  ASSERT_GE(played.session->runsFinished(), 1);
  EXPECT_TRUE(played.comforts.settings().taught);
  EXPECT_FALSE(played.drawn().guide.teach);

  // Kept: the next start teaches no more.
  std::string warning;
  const Settings kept = loadSettings(config.path(), warning);
  EXPECT_TRUE(kept.taught);
  Played again(saves.path(), kept, config.path());
  bool taught = false;
  again.run(script("10 1\n13 0\n"), 1, 200, [&](const Frame& f) { taught = taught || f.guide.teach; });
  EXPECT_FALSE(taught);
}

TEST(Guide, ARunWithoutPointsTeachesNothingAndSetsNoRecord) {
  test::TempDir saves, config;
  Played played(saves.path(), Settings{}, config.path());
  int gameOverFrames = 0;
  played.run(script("10 1\n13 0\n"), 1, 2200, [&](const Frame& f) {
    if (f.mode != FrameMode::GameOver) return;
    ++gameOverFrames;
    EXPECT_EQ(f.guide.recordRank, -1);
    EXPECT_TRUE(f.guide.titleKeyShown);
  });
  ASSERT_GT(gameOverFrames, 0);
  EXPECT_EQ(played.session->runsFinished(), 1);
  EXPECT_FALSE(played.comforts.settings().taught);
  EXPECT_FALSE(test::fileExists(config.file("settings.ini")));
}

TEST(Guide, GameOverNamesTheRecordsPlaceAndTheBoundKey) {
  // Runs held from the start for these ticks score 7140, 15110 and 9680:
  // first place, first again, then second.
  struct Case {
    int hold;
    int rank;
  };
  test::TempDir saves;
  Settings settings;
  settings.keys[static_cast<int>(BoundKey::Action)] = "X";
  for (const Case& c : {Case{300, 0}, Case{600, 0}, Case{200, 1}}) {
    SCOPED_TRACE(c.hold);
    Played played(saves.path(), settings);
    const std::string keys = "10 1\n13 0\n40 1\n" + std::to_string(40 + c.hold) + " 0\n";
    FrameGuide over;
    played.run(script(keys), 1, 20000, [&](const Frame& f) {
      if (f.mode == FrameMode::GameOver && !over.titleKeyShown) over = f.guide;
    });
    ASSERT_TRUE(over.titleKeyShown);
    EXPECT_EQ(over.recordRank, c.rank);
    EXPECT_EQ(std::string(over.keys[0]), "X");
    EXPECT_EQ(titleKeyLine(over.keys[0]).text, "TAP X OR ESC: BACK TO TITLE");
    // A replay's GAME OVER is no run of the player's.
    played.comforts.frameStep(*played.session, keysOnly(keyBit(KeyEscape)), 0);
    played.comforts.frameStep(*played.session, keysOnly(0), 0);
    EXPECT_EQ(played.drawn().guide.recordRank, -1);
  }
  EXPECT_EQ(recordLine(0).text, "NEW RECORD: 1ST");
  EXPECT_EQ(recordLine(9).text, "NEW RECORD: 10TH");
}

TEST(Guide, HelpPagesTurnWithTheArrowsAndTheActionWhichClosesAfterTheLast) {
  test::TempDir saves;
  Played played(saves.path());
  Game& game = played.session->game();
  Comforts& comforts = played.comforts;
  const auto frame = [&](KeyMask keys) { comforts.frameStep(*played.session, keysOnly(keys), 0); };
  const auto press = [&](KeySlot slot) {
    frame(keyBit(slot));
    frame(0);
  };
  // Opened with the action held (as in a run): that hold turns nothing.
  comforts.command(game, PlayerCommand::Help);
  frame(keyBit(KeySpace));
  EXPECT_EQ(comforts.helpPage(), 0);
  frame(0);
  press(KeyRight);
  press(KeyDown);
  EXPECT_EQ(comforts.helpPage(), 2);
  press(KeyUp);
  EXPECT_EQ(comforts.helpPage(), 1);
  press(KeyLeft);
  press(KeyLeft);
  EXPECT_EQ(comforts.helpPage(), 0) << "no page before the first";
  press(KeyMouse);
  press(KeyZ);
  press(KeyEnter);
  EXPECT_EQ(comforts.helpPage(), 3);
  press(KeyRight);
  EXPECT_EQ(comforts.helpPage(), 3) << "no page after the last";
  EXPECT_TRUE(comforts.helpShown());
  // The action on the last page closes the help; held on, it starts nothing.
  frame(keyBit(KeySpace));
  EXPECT_FALSE(comforts.helpShown());
  for (int i = 0; i < 30; ++i) frame(keyBit(KeySpace));
  frame(0);
  EXPECT_EQ(game.mode, GameMode::Title);
  // The next tap is the game's again; a new help opens on its first page.
  frame(keyBit(KeySpace));
  frame(0);
  EXPECT_EQ(game.mode, GameMode::Play);
  comforts.command(game, PlayerCommand::Help);
  EXPECT_EQ(comforts.helpPage(), 0);
}

// Every line of every page fits the screen's text box, with the game's own
// keys and with the longest names F2 can show; the pages name the keys bound.
TEST(Guide, EveryHelpLineFitsItsBoxAndNamesTheBoundKeys) {
  char own[6][kOptionKeyName] = {"SPACE", "LEFT", "UP", "RIGHT", "DOWN", "CTRL"};
  char longest[6][kOptionKeyName] = {};
  for (auto& name : longest) std::string(kOptionKeyName - 1, 'W').copy(name, kOptionKeyName - 1);
  const int widest = static_cast<int>((kHelpTextRight - kHelpTextLeft) / kHelpGlyph + 1e-4f);
  for (const auto* keys : {&own, &longest}) {
    for (int p = 0; p < kHelpPages; ++p) {
      const HelpPage page = helpPage(p, *keys);
      SCOPED_TRACE(page.title);
      EXPECT_LE(float(page.title.size()) * 0.05f, 2.0f);
      const float foot = kHelpFirstTop - kHelpLineStep * float(page.lines.size() - 1) - kHelpGlyph;
      EXPECT_GE(foot, kHelpTextFloor) << "the last line runs into the footer";
      for (const std::string& line : page.lines) {
        EXPECT_LE(int(line.size()), widest) << '"' << line << '"';
        EXPECT_LE(int(line.size()), kTextMaxGlyphs) << line;
        for (const char c : line) EXPECT_FALSE(c >= 'a' && c <= 'z') << "the font draws no lower case: " << line;
      }
    }
  }
  EXPECT_LE(float(std::string(helpFooter()).size()) * 0.042f, 2.0f);

  // F1 says X, not SPACE, once X is the action; the pad's buttons stand beside.
  char bound[6][kOptionKeyName] = {"X", "A", "W", "D", "S", "LEFT SHIFT"};
  std::string text;
  for (int p = 0; p < kHelpPages; ++p) {
    for (const std::string& line : helpPage(p, bound).lines) text += line + "\n";
  }
  for (const char* name : {"ACTION      X ", "HOLD X:", "TAP X:", "MENU UP     W ", "MENU DOWN   S ",
                           "ALSO UP     A ", "ALSO DOWN   D ", "FAST REPLAY LEFT SHIFT", "A START", "B BACK", " RB"}) {
    EXPECT_NE(text.find(name), std::string::npos) << name << " in\n" << text;
  }
  EXPECT_EQ(text.find("SPACE"), std::string::npos) << text;
}

}  // namespace
