// The OpenAL streams for real, on OpenAL's null backend: a silent device
// that plays in real time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/audio_files.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "platform/audio.h"

#include <AL/al.h>

namespace {

const platform::PcmFormat kMono16{1, 1, 44100, 88200, 2, 16, 0};

// Waits (up to 3 s, however busy the machine) until the stream has played
// exactly `total` bytes and holds no buffer; false if it never does.
bool playsOut(platform::AudioStream* stream, std::uint32_t total) {
  for (int i = 0; i < 300; ++i) {
    if (platform::audioBytesPlayed(stream) == total && !platform::audioBufferHeld(stream, 0) &&
        !platform::audioBufferHeld(stream, 1)) {
      return true;
    }
    usleep(10 * 1000);
  }
  ADD_FAILURE() << "played " << platform::audioBytesPlayed(stream) << " of " << total << " bytes";
  return false;
}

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
  const auto start = std::chrono::steady_clock::now();
  usleep(150 * 1000);
  const std::uint32_t midway = platform::audioBytesPlayed(stream.get());
  EXPECT_GT(midway, 0u);
  // Only meaningful if this thread was not held up past the 0.3 s of sound.
  if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(250)) {
    EXPECT_LT(midway, 26460u);
  }
  EXPECT_TRUE(playsOut(stream.get(), 26460u));
  EXPECT_FALSE(platform::audioBufferHeld(stream.get(), 0));
  EXPECT_FALSE(platform::audioBufferHeld(stream.get(), 1));

  // Run dry, then written again: it plays on, and the count goes on.
  ASSERT_TRUE(platform::writeAudioBuffer(stream.get(), 0, first.data(), 17640));
  EXPECT_TRUE(playsOut(stream.get(), 26460u + 17640u));

  platform::resetAudioStream(stream.get());
  EXPECT_EQ(platform::audioBytesPlayed(stream.get()), 0u);
  EXPECT_FALSE(platform::audioBufferHeld(stream.get(), 0));

  const platform::PcmFormat float32{3, 1, 44100, 176400, 4, 32, 0};
  EXPECT_EQ(platform::openAudioStream(float32, 1), nullptr);
}

// Mute turns the listener down and the stream plays on; pause stops the
// device's clock, so the music's place stands and then goes on.
TEST(OpenAlStream, MutePlaysOnUnheardAndPauseHoldsThePlace) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  platform::AudioStreamPtr stream(platform::openAudioStream(kMono16, 2));
  if (!stream) GTEST_SKIP() << "no OpenAL device here";
  const audiotest::Bytes tone = audiotest::tone(1.5, 440);
  ASSERT_TRUE(platform::writeAudioBuffer(stream.get(), 0, tone.data(), static_cast<std::uint32_t>(tone.size())));
  auto waitFor = [&](auto condition) {
    for (int i = 0; i < 300 && !condition(); ++i) usleep(10 * 1000);
    return condition();
  };
  const auto listenerGain = [] {
    ALfloat gain = -1;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
  };
  // The relay's thread sets the device a moment after the call.
  platform::setAudioMuted(true);
  EXPECT_TRUE(waitFor([&] { return listenerGain() == 0.0f; })) << "not muted";
  const std::uint32_t mutedAt = platform::audioBytesPlayed(stream.get());
  EXPECT_TRUE(waitFor([&] { return platform::audioBytesPlayed(stream.get()) > mutedAt; })) << "muted, it stopped";

  platform::setAudioPaused(true);
  const bool standsStill = waitFor([&] {
    const std::uint32_t before = platform::audioBytesPlayed(stream.get());
    usleep(150 * 1000);  // a tenth of the tone's length would play
    return platform::audioBytesPlayed(stream.get()) == before;
  });
  EXPECT_TRUE(standsStill) << "paused, it played on";
  EXPECT_TRUE(platform::audioBufferHeld(stream.get(), 0)) << "paused, it played out";
  platform::setAudioPaused(false);
  platform::setAudioMuted(false);
  EXPECT_TRUE(waitFor([&] { return listenerGain() == 1.0f; })) << "still muted";
  EXPECT_TRUE(playsOut(stream.get(), static_cast<std::uint32_t>(tone.size())));
}

// The child process of the test below, whose OpenAL finds no device: it
// runs before the tests are even listed and ends the process with its verdict.
int runWithoutDevice(const char* folder) {
  int failures = 0;
  auto check = [&failures](bool ok, const char* what) {
    if (!ok) {
      std::fprintf(stderr, "child: %s\n", what);
      ++failures;
    }
  };
  {
    // It opens, and gives back what it is given unplayed.
    platform::AudioStreamPtr stream(platform::openAudioStream(kMono16, 1));
    check(stream != nullptr, "a playable stream did not open");
    const audiotest::Bytes tone = audiotest::tone(0.5, 440);
    check(platform::writeAudioBuffer(stream.get(), 0, tone.data(), static_cast<std::uint32_t>(tone.size())),
          "a write was refused");
    bool givenBack = false;
    for (int i = 0; i < 300 && !givenBack; ++i) {
      givenBack = !platform::audioBufferHeld(stream.get(), 0);
      if (!givenBack) usleep(10 * 1000);
    }
    check(givenBack, "a silent stream held its buffer");
    check(platform::audioBytesPlayed(stream.get()) == 0u, "a silent stream counted bytes played");
  }
  {
    SoundBank bank(folder);
    MusicStream music(folder);
    check(bank.effect(SoundEffectId::Hit1).loaded, "effects did not load");
    check(music.ok, "the music did not open");
    for (int i = 0; i < 300; ++i) {
      bank.play(static_cast<SoundEffectId>(i % kSoundEffectCount), 1.0f);
      music.feed();
      bank.clearRequests();
    }
    check(music.status == 1, "the music did not start streaming");
    check(music.devicePosition == 0u, "a silent device reported bytes played");
  }
  if (failures == 0) std::printf("child: quiet and unchanged\n");
  return failures == 0 ? 0 : 1;
}

const struct QuietChild {
  QuietChild() {
    if (const char* folder = std::getenv("MORVANDEL_AUDIO_CHILD")) std::exit(runWithoutDevice(folder));
  }
} quietChild;

TEST(OpenAlStream, WithoutADeviceTheSoundRunsSilently) {
  test::TempDir dir;
  audiotest::writeEffects(dir, 0.05);
  audiotest::writeMusic(dir.file("snd/bgm.ogg"), 1.0);
  std::string out;
  const int status =
      test::runCommand("MORVANDEL_AUDIO_CHILD='" + dir.path() + "' ALSOFT_DRIVERS=no-such-driver /proc/" +
                           std::to_string(getpid()) + "/exe 2>&1",
                       &out);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("child: quiet and unchanged"), std::string::npos) << out;
}

}  // namespace
