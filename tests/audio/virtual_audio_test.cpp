/*
 * Checks the virtual audio device against a clock moved by hand, then loads the build folder's
 * sounds through SoundBank and MusicStream on that device. The first test queues tones on a
 * two-buffer stream and compares position, held buffers and recorded bytes with figures worked out
 * from 88200 bytes a second. Later steps in it depend on the clock and buffer state left by
 * earlier ones, so their order matters.
 */
#include <gtest/gtest.h>

#include "audio/audio_files.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "platform/headless.h"

namespace {

namespace hl = platform::headless;
// The fields must agree with each other: one channel of 16 bits makes a block of 2 bytes, and
// 44100 blocks make 88200 bytes a second.
const platform::PcmFormat kMono16{1, 1, 44100, 88200, 2, 16, 0};

// The audio backend is process-wide: every test leaves it silent and
// empty, whether it passes or not.
class VirtualAudio : public ::testing::Test {
 protected:
  void TearDown() override {
    hl::clearVirtualStreams();
    hl::setAudioBackend(hl::AudioBackend::Silent);
  }
};
using GeneratedSounds = VirtualAudio;

TEST_F(VirtualAudio, PlaysAtExactlyItsByteRateAndLosesTheTimeItRunsDry) {
  // The clock starts away from zero, so a position measured from clock zero instead of from the
  // first write would come out a second too long.
  hl::setClock(1000);
  EXPECT_EQ(platform::openAudioStream(kMono16, 2), nullptr) << "silent by default";
  hl::setAudioBackend(hl::AudioBackend::Virtual);
  hl::clearVirtualStreams();
  platform::AudioStreamPtr stream(platform::openAudioStream(kMono16, 2));
  ASSERT_TRUE(stream);
  const audiotest::Bytes one = audiotest::tone(1.0, 440), half = audiotest::tone(0.5, 880),
                         tenth = audiotest::tone(0.1, 220);
  ASSERT_TRUE(platform::writeAudioBuffer(stream.get(), 0, one.data(), 88200));
  ASSERT_TRUE(platform::writeAudioBuffer(stream.get(), 1, half.data(), 44101));  // the odd byte is dropped
  // Stepping by single milliseconds exposes lost fractions: cutting each step to 44 whole frames
  // would give 88000 bytes after a second instead of 88200.
  for (int ms = 0; ms < 1000; ++ms) hl::advanceClock(1);  // 44.1 frames a millisecond, none lost
  EXPECT_EQ(platform::audioBytesPlayed(stream.get()), 88200u);
  EXPECT_FALSE(platform::audioBufferHeld(stream.get(), 0));
  EXPECT_TRUE(platform::audioBufferHeld(stream.get(), 1));
  EXPECT_FALSE(platform::writeAudioBuffer(stream.get(), 1, half.data(), 100));

  // Only the half second still queued can play, so the position stops at 88200 + 44100 = 132300
  // and the other 1500 ms add nothing.
  hl::advanceClock(2000);  // dry after 500 ms
  EXPECT_EQ(platform::audioBytesPlayed(stream.get()), 132300u);
  ASSERT_TRUE(platform::writeAudioBuffer(stream.get(), 0, tenth.data(), 8820));
  hl::advanceClock(50);
  EXPECT_EQ(platform::audioBytesPlayed(stream.get()), 132300u + 4410u) << "plays again from the write";
  hl::advanceClock(50);

  // The dry spell leaves no silence in the record: the three tones follow each other directly, and
  // the refused write left no bytes.
  audiotest::Bytes expected(one);
  audiotest::append(expected, audiotest::Bytes(half.begin(), half.begin() + 44100));
  audiotest::append(expected, tenth);
  EXPECT_EQ(hl::virtualStream(0).played, expected);
  EXPECT_EQ(hl::virtualStream(0).writes, 3u);
  EXPECT_EQ(hl::virtualStream(0).refusedWrites, 1u);

  platform::resetAudioStream(stream.get());
  EXPECT_EQ(platform::audioBytesPlayed(stream.get()), 0u);
  // Closing the stream keeps its record, marked as not open, until clearVirtualStreams removes it.
  stream.reset();
  ASSERT_EQ(hl::virtualStreamCount(), 1u);
  EXPECT_FALSE(hl::virtualStream(0).open);
  // Format tag 3 is floating point, which is refused even while the virtual backend is on.
  const platform::PcmFormat float32{3, 1, 44100, 176400, 4, 32, 0};
  EXPECT_EQ(platform::openAudioStream(float32, 1), nullptr);
  hl::clearVirtualStreams();
  EXPECT_EQ(hl::virtualStreamCount(), 0u);
}

// The files the build generates are read by the game's own readers.
TEST_F(GeneratedSounds, EveryEffectAndTheMusicLoad) {
  hl::clearMessages();
  hl::setAudioBackend(hl::AudioBackend::Virtual);
  {
    SoundBank bank(test::buildDir());
    MusicStream music(test::buildDir());
    EXPECT_TRUE(hl::messages().empty());
    for (int i = 0; i < kSoundEffectCount; ++i) {
      const SoundEffect& e = bank.effect(static_cast<SoundEffectId>(i));
      EXPECT_TRUE(e.loaded) << soundEffectName(static_cast<SoundEffectId>(i));
      EXPECT_EQ(e.format.bitsPerSample, 16);
      EXPECT_EQ(e.format.samplesPerSec, 44100u);
    }
    ASSERT_TRUE(music.ok);
    EXPECT_EQ(music.format.channels, 2);
    EXPECT_EQ(music.format.avgBytesPerSec, 176400u);
    EXPECT_EQ(music.buffers[0].length, 512000u);
    EXPECT_EQ(music.buffers[1].length, 512000u);
    // The effects take 28 streams, one per voice, and the music takes one more.
    EXPECT_EQ(hl::virtualStreamCount(), 29u);
  }
}

}  // namespace
