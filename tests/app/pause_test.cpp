// Pause stands outside the game's rules: a run with pauses is, frame for
// frame, the run without them, and its files are the same.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/comforts.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "game/input.h"
#include "game/tick.h"
#include "sim/script/key_script.h"
#include "state_json.h"
#include "support/test_support.h"

namespace {

std::vector<KeyScriptStep> script(const std::string& name) {
  const std::vector<unsigned char> bytes = test::readFile(MORVANDEL_SOURCE_DIR "/tests/game/golden/" + name);
  std::vector<KeyScriptStep> steps;
  std::string error;
  EXPECT_TRUE(parseKeyScript(std::string(bytes.begin(), bytes.end()), steps, error)) << error;
  return steps;
}

std::unique_ptr<Session> headlessSession(const std::string& saveFolder) {
  SessionOptions options;
  options.withRenderer = false;
  options.dataFolder = test::buildDir();  // the real sounds: their requests are in the trace
  options.game.saveFolder = saveFolder;
  return std::make_unique<Session>(options);
}

TickCommand keysOnly(KeyMask keys) { return TickCommand{keys, false, 0, 0}; }

struct Played {
  std::vector<std::string> trace;  // the simulator's line after every frame that ticked
  int pauses = 0;                  // pauses that took hold
  std::string frozenFault;         // what changed during a pause, if anything did
};

// Plays `frames` frames of the script as the simulator does. Before each
// frame of `pauseAt` that finds a run, P pauses it; then frames pass with
// other keys held (never Esc), the window loses the focus and the sound is
// muted and back, and P resumes.
Played play(const std::vector<KeyScriptStep>& steps, int frames, const std::set<int>& pauseAt,
            const std::string& saveFolder) {
  Played out;
  std::unique_ptr<Session> session = headlessSession(saveFolder);
  Game* game = &session->game();
  Comforts comforts(Settings{}, Settings{}, "");  // remembers nothing
  test::Lcg lcg{7};
  FrameReport report;
  std::string line;
  auto state = [&] {
    report.musicLoopStart = session->music()->loopStart;
    report.musicLoopLength = session->music()->loopLength;
    line.clear();
    appendStateJson(*game, report, line);
    return line;
  };
  KeyScriptPlayer player(steps);
  for (int frame = 1; frame <= frames && !game->quitRequested; ++frame) {
    const KeyScriptFrame held = player.at(frame);
    const TickCommand command{held.mask, held.moved, held.px, held.py};
    if (pauseAt.count(frame) != 0) {
      comforts.command(*game, PlayerCommand::Pause);
      if (comforts.paused()) {
        ++out.pauses;
        const std::string before = state();
        for (int i = 0; i < 40; ++i) {
          if (i == 10) comforts.command(*game, PlayerCommand::FocusLost);
          if (i == 20 || i == 21) comforts.command(*game, PlayerCommand::Mute);
          comforts.frameStep(*session, keysOnly(static_cast<KeyMask>(lcg.next(1u << kKeySlotCount) & ~keyBit(KeyEscape))), 0);
        }
        if (state() != before && out.frozenFault.empty()) out.frozenFault = "frame " + std::to_string(frame);
        comforts.command(*game, PlayerCommand::Pause);
      }
    }
    report.ticks += ticksPerFrame(*game);
    comforts.frameStep(*session, command, 0);
    report.frame = frame;
    const SoundBank::Requests& played = session->sounds()->requests();
    report.sounds.assign(played.ids.begin(), played.ids.begin() + played.count);
    session->sounds()->clearRequests();
    out.trace.push_back(state());
  }
  return out;
}

void expectSameTrace(const Played& plain, const Played& paused) {
  ASSERT_EQ(plain.trace.size(), paused.trace.size());
  for (std::size_t i = 0; i < plain.trace.size(); ++i) {
    ASSERT_EQ(plain.trace[i], paused.trace[i]) << "frame " << i + 1;
  }
}

TEST(Pause, ARunWithPausesPlaysAsTheSameKeysWithout) {
  // The long golden run: overheats, chains, bombs, level-ups, its GAME OVER
  // and the title after it.
  const std::vector<KeyScriptStep> steps = script("live.keys");
  const int frames = 37700;
  std::set<int> pauseAt;
  for (int f = 300; f < frames; f += 1237) pauseAt.insert(f);
  test::TempDir plainDir, pausedDir;
  const Played plain = play(steps, frames, {}, plainDir.path());
  const Played paused = play(steps, frames, pauseAt, pausedDir.path());
  EXPECT_GT(paused.pauses, 20);
  EXPECT_EQ(paused.frozenFault, "") << "the game changed while paused";
  expectSameTrace(plain, paused);
  for (const char* file : {"score.dat", "replay.dat"}) {
    ASSERT_TRUE(test::fileExists(plainDir.file(file))) << file;
    EXPECT_EQ(test::readFile(plainDir.file(file)), test::readFile(pausedDir.file(file))) << file;
  }
}

// A replay pauses with P as a run does, and plays on the same.
TEST(Pause, AReplayWithPausesPlaysTheSame) {
  test::TempDir dir;
  play(script("live.keys"), 37700, {}, dir.path());
  // The menu: down to "HISCORE REPLAY" and a tap, then the replay plays.
  const std::vector<KeyScriptStep> chooser = [] {
    std::vector<KeyScriptStep> s(4);
    s[0] = {KeyScriptStep::Kind::Mask, 5, keyBit(KeyDown)};
    s[1] = {KeyScriptStep::Kind::Mask, 6, 0};
    s[2] = {KeyScriptStep::Kind::Mask, 10, keyBit(KeySpace)};
    s[3] = {KeyScriptStep::Kind::Mask, 12, 0};
    return s;
  }();
  std::set<int> pauseAt;
  for (int f = 400; f < 3000; f += 500) pauseAt.insert(f);
  const Played plain = play(chooser, 3000, {}, dir.path());
  const Played paused = play(chooser, 3000, pauseAt, dir.path());
  EXPECT_EQ(paused.pauses, static_cast<int>(pauseAt.size()));
  EXPECT_EQ(paused.frozenFault, "");
  expectSameTrace(plain, paused);
}

TEST(Pause, OnlyARunPausesAndEscStillLeavesIt) {
  test::TempDir dir;
  std::unique_ptr<Session> session = headlessSession(dir.path());
  Game* game = &session->game();
  Comforts comforts(Settings{}, Settings{}, "");
  const auto frames = [&](KeyMask keys, int n) {
    for (int i = 0; i < n; ++i) comforts.frameStep(*session, keysOnly(keys), 0);
  };
  // The title neither pauses nor stops.
  comforts.command(*game, PlayerCommand::Pause);
  comforts.command(*game, PlayerCommand::FocusLost);
  EXPECT_FALSE(comforts.paused());
  frames(keyBit(KeySpace), 3);
  frames(0, 1);
  ASSERT_EQ(game->mode, GameMode::Play);

  // Losing the focus pauses a live run; P resumes it.
  frames(0, 50);
  comforts.command(*game, PlayerCommand::FocusLost);
  EXPECT_TRUE(comforts.paused());
  const int ticks = game->playTicks;
  frames(keyBit(KeySpace), 30);
  EXPECT_EQ(game->playTicks, ticks);
  comforts.command(*game, PlayerCommand::Pause);
  frames(0, 1);
  EXPECT_EQ(game->playTicks, ticks + 1);

  // Esc in a pause opens the pause menu over the frozen run; END RUN takes
  // the run back to the title.
  comforts.command(*game, PlayerCommand::Pause);
  frames(keyBit(KeyEscape), 2);
  EXPECT_FALSE(comforts.paused());
  EXPECT_TRUE(comforts.pauseMenuShown());
  EXPECT_EQ(game->playTicks, ticks + 1);
  for (const KeyMask keys : {KeyMask{0}, keyBit(KeyDown), KeyMask{0}, keyBit(KeySpace), KeyMask{0}, KeyMask{0}}) {
    frames(keys, 1);
  }
  EXPECT_EQ(game->mode, GameMode::Title);
  EXPECT_EQ(game->quitRequested, 0);
}

TEST(Pause, TheFocusLeavesAReplayPlaying) {
  test::TempDir dir;
  play(script("live.keys"), 37700, {}, dir.path());
  std::unique_ptr<Session> session = headlessSession(dir.path());
  Game* game = &session->game();
  Comforts comforts(Settings{}, Settings{}, "");
  for (const KeyMask keys : {keyBit(KeyDown), KeyMask{0}, keyBit(KeySpace), KeyMask{0}}) {
    comforts.frameStep(*session, keysOnly(keys), 0);
  }
  ASSERT_EQ(game->mode, GameMode::Play);
  ASSERT_EQ(game->replaying, 1);
  comforts.command(*game, PlayerCommand::FocusLost);
  EXPECT_FALSE(comforts.paused());
  comforts.command(*game, PlayerCommand::Pause);
  EXPECT_TRUE(comforts.paused());
}

}  // namespace
