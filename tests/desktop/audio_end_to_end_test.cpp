// The real game in a private X server, its sound captured by OpenAL's wave
// backend: a run is started from the title, and the recording must hold the
// music from the start of the run on, the level-up at its start, and a block
// landing a few seconds later.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "audio/audio_files.h"
#include "support/game_under_x.h"

namespace {

// Amplitude of the `hz` component of samples [from, from + n).
double level(const test::Recording& r, std::size_t from, std::size_t n, double hz) {
  const double k = 2 * std::cos(audiotest::kTwoPi * hz / r.rate);
  double s1 = 0, s2 = 0;
  for (std::size_t i = from; i < from + n; ++i) {
    const double s = r.mono[i] + k * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return 2 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / static_cast<double>(n);
}

constexpr double kMusicHz = 330, kLevelUpHz = 1760, kGroundHz = 2640, kOtherHz = 500;

// Our sounds beside a copy of the game: a steady music tone and an effect
// tone each; OpenAL's wave backend records into the returned file.
std::string prepareSounds(const test::TempDir& dir) {
  // The program reads its data beside itself: a copy of it with our sounds.
  EXPECT_EQ(test::runCommand("mkdir '" + dir.file("snd") + "'"), 0);
  for (const char* name : audiotest::kEffectFiles) {
    test::writeFile(dir.file(std::string("snd/") + name), audiotest::wavFile(audiotest::tone(0.1, kOtherHz, 0.2)));
  }
  test::writeFile(dir.file("snd/levelup.wav"), audiotest::wavFile(audiotest::tone(0.4, kLevelUpHz)));
  test::writeFile(dir.file("snd/ground.wav"), audiotest::wavFile(audiotest::tone(0.2, kGroundHz)));
  {
    audiotest::Bytes music;
    const audiotest::Bytes mono = audiotest::tone(60, kMusicHz, 0.3);
    for (std::size_t i = 0; i + 1 < mono.size(); i += 2) {
      for (int c = 0; c < 4; ++c) music.push_back(mono[i + (c & 1)]);
    }
    test::writeFile(dir.file("music.wav"), audiotest::wavFile(music, 2));
    EXPECT_EQ(test::runCommand("oggenc -Q -o '" + dir.file("snd/bgm.ogg") + "' '" + dir.file("music.wav") + "'"), 0);
  }
  test::writeText(dir.file("openal.conf"), "[general]\nsample-type = int16\nchannels = stereo\nfrequency = 44100\n"
                                           "[wave]\nfile = " + dir.file("out.wav") + "\n");
  return dir.file("out.wav");
}

// The first 50 ms window from `from` on in which the `hz` tone is over 3000
// (the recording's end when there is none).
std::size_t firstWindowWith(const test::Recording& r, std::size_t from, double hz) {
  const std::size_t window = r.rate / 20;
  for (std::size_t at = from; at + window <= r.mono.size(); at += window) {
    if (level(r, at, window, hz) > 3000) return at;
  }
  return r.mono.size();
}

// Taps Space at the title until `started` holds (the music plays): a tap
// while the game still loads can be lost, and a later one falls into the
// run and only works the flaps. False when a minute of taps did not start it.
bool tapUntil(test::GameUnderX& game, const std::function<bool()>& started) {
  for (int tap = 0; tap < 60; ++tap) {
    game.key("space", 0.15, 0.2);
    if (game.waitUntil(started, 2)) return true;
  }
  return false;
}

TEST(AudioEndToEnd, TheGameOnTheWaveBackendPlaysTheMusicAndTheEffects) {
  test::TempDir dir;
  const std::string recording = prepareSounds(dir);
  std::size_t onset = 0;
  auto musicStarted = [&] {
    const test::Recording r = test::readRecording(recording);
    if (r.rate == 0) return false;
    onset = firstWindowWith(r, 0, kMusicHz);
    return onset < r.mono.size();
  };

  // The sanitizer build would fail the exit on what the desktop libraries
  // under SDL (D-Bus) never free.
  test::GameUnderX game(dir, "ALSOFT_DRIVERS=wave ALSOFT_CONF=" + dir.file("openal.conf") +
                                 " ASAN_OPTIONS=detect_leaks=0");
  // The recording starts when the sound bank opens its voices, just before
  // the main loop: some silent title first.
  ASSERT_TRUE(game.waitUntil([&] { return test::readRecording(recording).seconds() > 1.5; }, 120)) << game.finish();
  // Start a run with a tap on "GAME START" (the pointer over its row, so
  // the mark is on it).
  ASSERT_TRUE(tapUntil(game, musicStarted)) << game.finish();
  // The first block lands 294 ticks into a run left alone: half a minute
  // at 10 frames a second. Half a second more, to hear it whole.
  const bool landed = game.waitUntil(
      [&] {
        const test::Recording r = test::readRecording(recording);
        return firstWindowWith(r, onset, kGroundHz) + r.rate / 2 < r.mono.size();
      },
      300);
  const std::string out = game.finish();
  ASSERT_TRUE(landed) << "no landing in the recording\n" << out;
  ASSERT_NE(out.find("exit=0"), std::string::npos) << out;

  const test::Recording r = test::readRecording(recording);
  ASSERT_EQ(r.rate, 44100u);
  const std::size_t window = r.rate / 20;  // 50 ms
  onset = firstWindowWith(r, 0, kMusicHz);
  ASSERT_LT(onset + window, r.mono.size()) << "no music in the recording";
  const double onsetSeconds = static_cast<double>(onset) / r.rate;
  EXPECT_GT(onsetSeconds, 1.0) << "the title is silent: the music starts with the run";

  // (The window just before the onset may hold its first notes.)
  for (std::size_t at = 0; at + 2 * window <= onset; at += window) {
    for (double hz : {kMusicHz, kLevelUpHz, kGroundHz, kOtherHz}) ASSERT_LT(level(r, at, window, hz), 300) << at;
  }
  double firstLevelUp = -1, firstGround = -1;
  for (std::size_t at = onset; at + 2 * window <= r.mono.size(); at += window) {
    // The music goes on without a gap until the window closes.
    ASSERT_GT(level(r, at, window, kMusicHz), 3000) << "music gap at " << static_cast<double>(at) / r.rate << " s";
    const double t = static_cast<double>(at) / r.rate;
    if (firstLevelUp < 0 && level(r, at, window, kLevelUpHz) > 3000) firstLevelUp = t;
    if (firstGround < 0 && level(r, at, window, kGroundHz) > 3000) firstGround = t;
  }
  EXPECT_NEAR(firstLevelUp, onsetSeconds, 0.3) << "the first tick of a run levels up";
  // At most 60 ticks a second: the landing comes 4.9 s or more into the run
  // (the margin is for the mixer catching up in bursts on a busy machine).
  EXPECT_GT(firstGround, onsetSeconds + 3.0) << "a block lands once it has come over the lift";
}

// M silences the music and the effects of the real game and brings them
// back, through the real window.
TEST(AudioEndToEnd, MSilencesTheGameAndBringsItBack) {
  test::TempDir dir;
  const std::string recording = prepareSounds(dir);
  test::GameUnderX game(dir, "ALSOFT_DRIVERS=wave ALSOFT_CONF=" + dir.file("openal.conf") +
                                 " ASAN_OPTIONS=detect_leaks=0");
  auto musicStarted = [&] {
    const test::Recording r = test::readRecording(recording);
    return r.rate != 0 && firstWindowWith(r, 0, kMusicHz) < r.mono.size();
  };
  ASSERT_TRUE(game.waitUntil([&] { return test::readRecording(recording).seconds() > 1.5; }, 120)) << game.finish();
  ASSERT_TRUE(tapUntil(game, musicStarted)) << game.finish();
  // The last quarter second of the recording: every tone under `most`, or
  // the music over `least`.
  const auto tail = [&](auto check) {
    return [&, check] {
      const test::Recording r = test::readRecording(recording);
      const std::size_t n = r.rate / 4;
      return r.mono.size() > n && check(r, r.mono.size() - n, n);
    };
  };
  const auto silent = tail([](const test::Recording& r, std::size_t from, std::size_t n) {
    for (double hz : {kMusicHz, kLevelUpHz, kGroundHz, kOtherHz}) {
      if (level(r, from, n, hz) > 300) return false;
    }
    return true;
  });
  const auto playing = tail([](const test::Recording& r, std::size_t from, std::size_t n) {
    return level(r, from, n, kMusicHz) > 3000;
  });
  game.key("m", 0.1);
  EXPECT_TRUE(game.waitUntil(silent, 60)) << "still sounding after M";
  game.key("m", 0.1);
  EXPECT_TRUE(game.waitUntil(playing, 60)) << "no music after the second M";
  const std::string out = game.finish();
  EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
  const std::vector<unsigned char> kept = test::readFile(dir.file("config/morvandel/settings.ini"));
  EXPECT_NE(std::string(kept.begin(), kept.end()).find("mute=0"), std::string::npos);
}

}  // namespace
