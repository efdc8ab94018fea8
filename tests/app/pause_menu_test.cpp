// Esc in a live run opens the pause menu, which stands outside the game's
// rules: a run whose menu was opened and continued is, tick for tick, the
// run without it; END RUN ends it as the game's own Esc does.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/comforts.h"
#include "game/tick.h"
#include "sim/script/key_script.h"
#include "support/test_support.h"

namespace {

std::vector<KeyScriptStep> liveScript() {
  const std::vector<unsigned char> bytes = test::readFile(MORVANDEL_SOURCE_DIR "/tests/game/golden/live.keys");
  std::vector<KeyScriptStep> steps;
  std::string error;
  EXPECT_TRUE(parseKeyScript(std::string(bytes.begin(), bytes.end()), steps, error)) << error;
  return steps;
}

std::unique_ptr<Session> headlessSession(const std::string& saveFolder) {
  SessionOptions options;
  options.withRenderer = false;
  options.deferAudio = true;  // the ticks alone are compared
  options.game.saveFolder = saveFolder;
  return std::make_unique<Session>(options);
}

TickCommand keysOnly(KeyMask keys) { return TickCommand{keys, false, 0, 0}; }
TickCommand pointerAt(KeyMask keys, int x, int y) { return TickCommand{keys, true, x, y}; }

// Client pixels of the middle of each pause menu row.
constexpr int kContinueY = 240 + 38;  // view y -0.12
constexpr int kEndRunY = 240 + 86;    // view y -0.27

// A way through the menu: the frames it takes, Esc's press opening it. The
// chooser slot stands for whichever action key the run does not hold then.
struct Way {
  const char* what;
  std::vector<TickCommand> frames;
};

std::vector<Way> continueWays(KeyMask chooser) {
  return {
      {"Esc twice", {keysOnly(keyBit(KeyEscape)), keysOnly(0), keysOnly(keyBit(KeyEscape))}},
      {"down, up, the action",
       {keysOnly(keyBit(KeyEscape)), keysOnly(0), keysOnly(keyBit(KeyDown)), keysOnly(0), keysOnly(keyBit(KeyUp)),
        keysOnly(0), keysOnly(chooser)}},
      {"right twice",
       {keysOnly(keyBit(KeyEscape)), keysOnly(keyBit(KeyRight)), keysOnly(0), keysOnly(keyBit(KeyRight)),
        keysOnly(chooser)}},
      {"the pointer's click on CONTINUE",
       {keysOnly(keyBit(KeyEscape)), pointerAt(0, 320, kEndRunY), pointerAt(0, 320, kContinueY),
        pointerAt(keyBit(KeyMouse), 320, kContinueY)}},
  };
}

// The frames' digests, the files, and whether a menu ever let a tick run.
struct Played {
  std::vector<std::uint64_t> digests;  // after every frame of the script
  int menus = 0;                       // menus opened and continued
  std::string fault;
};

Played play(const std::vector<KeyScriptStep>& steps, int frames, int menuEvery, const std::string& folder) {
  Played out;
  std::unique_ptr<Session> session = headlessSession(folder);
  Game& game = session->game();
  Comforts comforts(Settings{}, Settings{}, "");
  KeyScriptPlayer player(steps);
  for (int frame = 1; frame <= frames && !game.quitRequested; ++frame) {
    const KeyScriptFrame held = player.at(frame);
    if (menuEvery > 0 && frame % menuEvery == 0 && game.mode == GameMode::Play) {
      KeyMask chooser = keyBit(KeySpace);
      for (KeySlot slot : {KeySpace, KeyZ, KeyEnter, KeyMouse}) {
        if ((held.mask & keyBit(slot)) == 0) chooser = keyBit(slot);
      }
      const std::vector<Way> ways = continueWays(chooser);
      std::size_t pick = static_cast<std::size_t>(out.menus) % ways.size();
      // A click while the run holds the button would hold it on past the menu.
      if (pick == ways.size() - 1 && (held.mask & keyBit(KeyMouse)) != 0) pick = 0;
      const Way& way = ways[pick];
      const std::uint64_t before = stateDigest(game);
      for (const TickCommand& command : way.frames) {
        if (comforts.frameStep(*session, command, 0) && out.fault.empty()) out.fault = std::string(way.what) + " ticked";
      }
      if (comforts.pauseMenuShown() && out.fault.empty()) out.fault = std::string(way.what) + " left it up";
      if (stateDigest(game) != before && out.fault.empty()) out.fault = std::string(way.what) + " changed the game";
      ++out.menus;
    }
    comforts.frameStep(*session, TickCommand{held.mask, held.moved, held.px, held.py}, 0);
    out.digests.push_back(stateDigest(game));
  }
  return out;
}

TEST(PauseMenu, ARunWhoseMenuWasContinuedPlaysAsTheSameKeysWithout) {
  const std::vector<KeyScriptStep> steps = liveScript();
  const int frames = 37700;  // the long golden run to its GAME OVER and the title after
  test::TempDir plainDir, menuDir;
  const Played plain = play(steps, frames, 0, plainDir.path());
  const Played menus = play(steps, frames, 997, menuDir.path());
  EXPECT_GT(menus.menus, 20);
  EXPECT_EQ(menus.fault, "");
  ASSERT_EQ(plain.digests.size(), menus.digests.size());
  for (std::size_t i = 0; i < plain.digests.size(); ++i) ASSERT_EQ(plain.digests[i], menus.digests[i]) << "frame " << i + 1;
  for (const char* file : {"score.dat", "replay.dat"}) {
    ASSERT_TRUE(test::fileExists(plainDir.file(file))) << file;
    EXPECT_EQ(test::readFile(plainDir.file(file)), test::readFile(menuDir.file(file))) << file;
  }
}

// END RUN, however chosen, gives the state the game's own Esc gives: a
// tick with Esc held, the next without, back at the title, nothing saved.
TEST(PauseMenu, EndRunEndsTheRunAsTheGamesOwnEsc) {
  const std::vector<Way> ways = {
      {"down and the action", {keysOnly(keyBit(KeyEscape)), keysOnly(0), keysOnly(keyBit(KeyDown)), keysOnly(keyBit(KeySpace))}},
      {"up, from CONTINUE round to END RUN", {keysOnly(keyBit(KeyEscape)), keysOnly(keyBit(KeyUp)), keysOnly(keyBit(KeyEnter))}},
      {"the pointer's click", {keysOnly(keyBit(KeyEscape)), pointerAt(keyBit(KeyMouse), 300, kEndRunY)}},
  };
  const auto startRun = [](Session& session) {
    for (const KeyMask keys : {keyBit(KeySpace), KeyMask{0}}) session.runFrame(keysOnly(keys));
    for (int i = 0; i < 600; ++i) session.runFrame(keysOnly(i % 90 < 40 ? keyBit(KeyZ) : KeyMask{0}));
  };
  test::TempDir plainDir;
  std::unique_ptr<Session> plain = headlessSession(plainDir.path());
  startRun(*plain);
  ASSERT_EQ(plain->game().mode, GameMode::Play);
  for (const KeyMask keys : {keyBit(KeyEscape), KeyMask{0}}) plain->runFrame(keysOnly(keys));
  ASSERT_EQ(plain->game().mode, GameMode::Title);
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    test::TempDir dir;
    std::unique_ptr<Session> session = headlessSession(dir.path());
    Comforts comforts(Settings{}, Settings{}, "");
    startRun(*session);
    for (const TickCommand& command : way.frames) EXPECT_FALSE(comforts.frameStep(*session, command, 0));
    EXPECT_FALSE(comforts.pauseMenuShown());
    EXPECT_EQ(session->game().mode, GameMode::Play) << "the menu's frames ran no tick";
    // The chooser is still held: it reaches the title as nothing.
    const KeyMask still = way.frames.back().keys;
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(comforts.frameStep(*session, keysOnly(still), 0));
    EXPECT_EQ(session->game().mode, GameMode::Title);
    EXPECT_EQ(stateDigest(session->game()), stateDigest(plain->game()));
    EXPECT_FALSE(test::fileExists(dir.file("score.dat")));
  }
}

// Only a live run has the menu: Esc leaves a replay and GAME OVER as always.
TEST(PauseMenu, EscLeavesAReplayAndGameOverAsAlways) {
  test::TempDir dir;
  {
    std::unique_ptr<Session> session = headlessSession(dir.path());
    for (const KeyMask keys : {keyBit(KeySpace), KeyMask{0}}) session->runFrame(keysOnly(keys));
    for (int i = 0; i < 5000 && session->game().mode == GameMode::Play; ++i) session->runFrame(keysOnly(0));
    ASSERT_EQ(session->game().mode, GameMode::GameOver);
    Comforts comforts(Settings{}, Settings{}, "");
    for (const KeyMask keys : {keyBit(KeyEscape), KeyMask{0}}) comforts.frameStep(*session, keysOnly(keys), 0);
    EXPECT_FALSE(comforts.pauseMenuShown());
    EXPECT_EQ(session->game().mode, GameMode::Title);
  }
  std::unique_ptr<Session> session = headlessSession(dir.path());
  Comforts comforts(Settings{}, Settings{}, "");
  for (const KeyMask keys : {keyBit(KeyDown), KeyMask{0}, keyBit(KeySpace), KeyMask{0}}) {
    comforts.frameStep(*session, keysOnly(keys), 0);
  }
  ASSERT_EQ(session->game().replaying, 1);
  for (const KeyMask keys : {keyBit(KeyEscape), KeyMask{0}}) comforts.frameStep(*session, keysOnly(keys), 0);
  EXPECT_FALSE(comforts.pauseMenuShown());
  EXPECT_EQ(session->game().mode, GameMode::Title);
}

}  // namespace
