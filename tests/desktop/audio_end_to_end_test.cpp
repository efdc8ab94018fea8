// The real game in a private X server, its sound captured by OpenAL's wave
// backend: a run is started from the title, and the recording must hold the
// music from the start of the run on, the level-up at its start, and a block
// landing a few seconds later.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "audio/audio_files.h"

namespace {

struct Recording {
  int channels = 0;
  std::uint32_t rate = 0;
  std::vector<double> mono;  // the channels averaged
};

// Finds the fmt and data chunks of the captured 16-bit file.
Recording readRecording(const std::vector<std::uint8_t>& b) {
  Recording r;
  auto u32 = [&b](std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
  };
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::uint32_t size = u32(at + 4);
    const std::size_t body = at + 8;
    if (std::memcmp(&b[at], "fmt ", 4) == 0 && body + 8 <= b.size()) {
      r.channels = b[body + 2] | b[body + 3] << 8;
      r.rate = u32(body + 4);
    } else if (std::memcmp(&b[at], "data", 4) == 0 && r.channels > 0) {
      const std::size_t end = std::min<std::size_t>(b.size(), body + size);
      const std::size_t frameBytes = 2 * static_cast<std::size_t>(r.channels);
      for (std::size_t f = body; f + frameBytes <= end; f += frameBytes) {
        double sum = 0;
        for (int c = 0; c < r.channels; ++c) {
          sum += static_cast<std::int16_t>(b[f + 2 * c] | b[f + 2 * c + 1] << 8);
        }
        r.mono.push_back(sum / r.channels);
      }
      break;
    }
    at = body + size + (size & 1);
  }
  return r;
}

// Amplitude of the `hz` component of samples [from, from + n).
double level(const Recording& r, std::size_t from, std::size_t n, double hz) {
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

TEST(AudioEndToEnd, TheGameOnTheWaveBackendPlaysTheMusicAndTheEffects) {
  test::TempDir dir;
  // The program reads its data beside itself: a copy of it with our sounds.
  ASSERT_EQ(test::runCommand("cp '" + std::string(MORVANDEL_GAME) + "' '" + dir.file("morvandel") + "' && mkdir '" +
                             dir.file("snd") + "'"),
            0);
  for (const char* name : audiotest::kEffectFiles) {
    test::writeFile(dir.file(std::string("snd/") + name), audiotest::wavFile(audiotest::tone(0.1, kOtherHz, 0.2)));
  }
  test::writeFile(dir.file("snd/levelup.wav"), audiotest::wavFile(audiotest::tone(0.4, kLevelUpHz)));
  test::writeFile(dir.file("snd/ground.wav"), audiotest::wavFile(audiotest::tone(0.2, kGroundHz)));
  {
    audiotest::Bytes music;
    const audiotest::Bytes mono = audiotest::tone(12, kMusicHz, 0.3);
    for (std::size_t i = 0; i + 1 < mono.size(); i += 2) {
      for (int c = 0; c < 4; ++c) music.push_back(mono[i + (c & 1)]);
    }
    test::writeFile(dir.file("music.wav"), audiotest::wavFile(music, 2));
    ASSERT_EQ(test::runCommand("oggenc -Q -o '" + dir.file("snd/bgm.ogg") + "' '" + dir.file("music.wav") + "'"), 0);
  }
  test::writeText(dir.file("openal.conf"), "[general]\nsample-type = int16\nchannels = stereo\nfrequency = 44100\n"
                                           "[wave]\nfile = " + dir.file("out.wav") + "\n");
  // Start a run with a tap on "GAME START" (the pointer over its row, so
  // the mark is on it), let it play, close the window.
  test::writeText(dir.file("run.sh"),
                  "set -u\n"
                  "cd \"$2\"\n"
                  // The sanitizer build would fail the exit on what the desktop
                  // libraries under SDL (D-Bus) never free.
                  "export ASAN_OPTIONS=detect_leaks=0\n"
                  "SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=wave ALSOFT_CONF=\"$2/openal.conf\" ./morvandel > game.log 2>&1 &\n"
                  "pid=$!\n"
                  "w=$(timeout 20 xdotool search --sync --name '^Morvandel$' | head -1)\n"
                  "[ -n \"$w\" ] || { echo no-window; kill $pid; exit 9; }\n"
                  "xdotool windowfocus --sync $w; xdotool mousemove --window $w 320 294\n"
                  // The recording starts when the sound bank opens its voices,
                  // just before the main loop. A tap pressed while the game
                  // still loads can be lost; a later one falls into the run and
                  // only works the flaps.
                  "for i in $(seq 1 200); do [ -s out.wav ] && break; sleep 0.1; done\n"
                  "sleep 1\n"
                  "for t in 1 2; do xdotool keydown space; sleep 0.1; xdotool keyup space; sleep 0.5; done\n"
                  "sleep 7\n"
                  "\"$1\" Morvandel\n"
                  "for i in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done\n"
                  "if kill -0 $pid 2>/dev/null; then kill -9 $pid; echo still-running; exit 9; fi\n"
                  "wait $pid; echo \"exit=$?\"\n");
  std::string out;
  test::runCommand(std::string(MORVANDEL_WITH_XVFB) + " bash '" + dir.file("run.sh") + "' " + MORVANDEL_X11_CLOSE +
                       " '" + dir.path() + "' 2>&1",
                   &out);
  if (out.find("exit=0") == std::string::npos) {
    const std::vector<std::uint8_t> log = test::readFile(dir.file("game.log"));
    FAIL() << out << std::string(log.begin(), log.end());
  }

  const Recording r = readRecording(test::readFile(dir.file("out.wav")));
  ASSERT_EQ(r.rate, 44100u);
  const std::size_t window = r.rate / 20;  // 50 ms
  ASSERT_GT(r.mono.size(), 8 * r.rate);
  std::size_t onset = 0;
  while (onset + window <= r.mono.size() && level(r, onset, window, kMusicHz) < 3000) onset += window;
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
  EXPECT_GT(firstGround, onsetSeconds + 1.0) << "a block lands once it has come over the lift";
}

}  // namespace
