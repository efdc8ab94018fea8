// The OpenAL streams for real, on OpenAL's null backend: a silent device
// that plays in real time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "audio/audio_files.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "platform/audio.h"

namespace {

const platform::PcmFormat kMono16{1, 1, 44100, 88200, 2, 16, 0};

TEST(OpenAlStream, PlaysBuffersInOrderAndCountsTheBytesPlayed) {
  // Read when the device first opens: never the machine's loudspeakers.
  setenv("ALSOFT_DRIVERS", "null", 1);
  platform::AudioStreamPtr stream(platform::openAudioStream(kMono16, 2));
  if (!stream) GTEST_SKIP() << "no OpenAL device here";
  const audiotest::Bytes first = audiotest::tone(0.2, 440), second = audiotest::tone(0.1, 660);
  ASSERT_TRUE(platform::writeAudioBuffer(stream.get(), 0, first.data(), 17640));
  ASSERT_TRUE(platform::writeAudioBuffer(stream.get(), 1, second.data(), 8820));
  EXPECT_TRUE(platform::audioBufferHeld(stream.get(), 0));
  EXPECT_FALSE(platform::writeAudioBuffer(stream.get(), 0, first.data(), 17640)) << "a held buffer is not restarted";
  usleep(150 * 1000);
  const std::uint32_t midway = platform::audioBytesPlayed(stream.get());
  EXPECT_GT(midway, 0u);
  EXPECT_LT(midway, 26460u);
  usleep(400 * 1000);
  EXPECT_FALSE(platform::audioBufferHeld(stream.get(), 0));
  EXPECT_FALSE(platform::audioBufferHeld(stream.get(), 1));
  EXPECT_EQ(platform::audioBytesPlayed(stream.get()), 26460u);

  // Run dry, then written again: it plays on, and the count goes on.
  ASSERT_TRUE(platform::writeAudioBuffer(stream.get(), 0, first.data(), 17640));
  usleep(400 * 1000);
  EXPECT_EQ(platform::audioBytesPlayed(stream.get()), 26460u + 17640u);

  platform::resetAudioStream(stream.get());
  EXPECT_EQ(platform::audioBytesPlayed(stream.get()), 0u);
  EXPECT_FALSE(platform::audioBufferHeld(stream.get(), 0));

  const platform::PcmFormat float32{3, 1, 44100, 176400, 4, 32, 0};
  EXPECT_EQ(platform::openAudioStream(float32, 1), nullptr);
}

// Run by the test below in a child process whose OpenAL finds no device.
TEST(OpenAlNoDeviceChild, EverythingRunsQuietly) {
  const char* folder = std::getenv("MORVANDEL_AUDIO_CHILD");
  if (!folder) GTEST_SKIP() << "only as the child of WithoutADeviceTheSoundRunsSilently";
  EXPECT_EQ(platform::openAudioStream(kMono16, 1), nullptr);
  SoundBank bank(folder);
  MusicStream music(folder);
  EXPECT_TRUE(bank.effect(SoundEffectId::Hit1).loaded);
  EXPECT_TRUE(music.ok);
  for (int i = 0; i < 300; ++i) {
    bank.play(static_cast<SoundEffectId>(i % kSoundEffectCount), 1.0f);
    music.feed();
    bank.clearRequests();
  }
  EXPECT_EQ(music.status, 1);
  EXPECT_EQ(music.devicePosition, 0u);
}

TEST(OpenAlStream, WithoutADeviceTheSoundRunsSilently) {
  test::TempDir dir;
  audiotest::writeEffects(dir, 0.05);
  audiotest::writeMusic(dir.file("snd/bgm.ogg"), 1.0);
  std::string out;
  const int status =
      test::runCommand("MORVANDEL_AUDIO_CHILD='" + dir.path() + "' ALSOFT_DRIVERS=no-such-driver /proc/" +
                           std::to_string(getpid()) + "/exe --gtest_filter=OpenAlNoDeviceChild.* 2>&1",
                       &out);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

}  // namespace
