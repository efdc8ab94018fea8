// The game's own calls into the sound, on the virtual device: a run starts the
// music from the top and levels up with its sound, the first section loops,
// and leaving the run stops the music until the next run starts it afresh.
#include <gtest/gtest.h>

#include "app/session.h"
#include "audio/audio_files.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "game/game.h"
#include "platform/headless.h"

namespace {

namespace hl = platform::headless;

class GameAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::setClock(0);
    hl::clearEvents();
    hl::clearMessages();
    hl::setAudioBackend(hl::AudioBackend::Virtual);
    hl::clearVirtualStreams();
    audiotest::writeEffects(dir, 0.1);
    audiotest::writeMusic(dir.file("snd/bgm.ogg"), 33);
    SessionOptions options;
    options.withRenderer = false;
    options.dataFolder = dir.path();
    options.game.saveFolder = dir.path();
    session = std::make_unique<Session>(options);
    game = &session->game();
  }
  void TearDown() override {
    session.reset();
    hl::clearEvents();
    hl::clearVirtualStreams();
    hl::setAudioBackend(hl::AudioBackend::Silent);
  }

  // Frames at the game's pace, keeping every effect the rules asked for.
  void frames(int count) {
    for (int i = 0; i < count; ++i, ++frame_) {
      hl::advanceClock(frame_ % 3 == 0 ? 16 : 17);
      session->runFrame(TickCommand{keys_, false, 0, 0});
      const SoundBank::Requests& r = session->sounds()->requests();
      requested.insert(requested.end(), r.ids.begin(), r.ids.begin() + r.count);
      session->sounds()->clearRequests();
    }
  }
  void tap(KeySlot slot) {
    keys_ = keyBit(slot);
    frames(5);
    keys_ = 0;
    frames(1);
  }
  // The music's stream is opened after the bank's 28 voices, and again by
  // every restart.
  std::vector<std::int16_t> music(std::size_t restarts) const {
    return audiotest::asSamples(hl::virtualStream(28 + restarts).played);
  }

  test::TempDir dir;
  std::unique_ptr<Session> session;
  Game* game = nullptr;
  std::vector<SoundEffectId> requested;
  long frame_ = 0;
  KeyMask keys_ = 0;  // the slots held in the frames to come
};

TEST_F(GameAudioTest, ARunPlaysTheFirstSectionAndLeavingItStopsTheMusic) {
  const auto ref = audiotest::atMusicVolume(audiotest::decodeAll(dir.file("snd/bgm.ogg")));
  ASSERT_EQ(hl::virtualStreamCount(), 29u);
  frames(60);
  EXPECT_TRUE(music(0).empty()) << "the title is silent";

  tap(KeySpace);
  ASSERT_EQ(game->mode, GameMode::Play);
  frames(1);
  ASSERT_FALSE(requested.empty());
  EXPECT_EQ(requested.front(), SoundEffectId::LevelUp);  // from level 0 to 1
  EXPECT_EQ(hl::virtualStream(25).writes, 1u);           // the level-up's first voice
  EXPECT_FLOAT_EQ(static_cast<float>(session->music()->loopLength), 29.091f);

  frames(35 * 60);
  // Play started with the tap's release, in the frame before.
  const auto first = music(0);
  audiotest::expectStretches(first, ref, {{0.0, 29.091}, {0.0, 0}});

  tap(KeyEscape);
  ASSERT_EQ(game->mode, GameMode::Title);
  ASSERT_EQ(hl::virtualStreamCount(), 30u);
  EXPECT_FALSE(hl::virtualStream(28).open) << "the old stream is stopped and closed";
  frames(60);
  EXPECT_TRUE(music(1).empty()) << "and the title is silent again";

  tap(KeySpace);
  ASSERT_EQ(game->mode, GameMode::Play);
  frames(120);
  const auto second = music(1);
  ASSERT_GT(second.size(), 0u);
  EXPECT_EQ(audiotest::matching(second, 0, ref, 0), second.size() / 2) << "from the top again";
}

}  // namespace
