// The nine effects as the generator wrote them: format checked with sox and
// with the game's own WAV reader, then the sound itself measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/wav_reader.h"
#include "support/test_support.h"

namespace {

std::string sndPath(const std::string& name) { return test::buildDir() + "/snd/" + name; }

std::string soxi(const std::string& option, const std::string& path) {
  std::string out;
  EXPECT_EQ(test::runCommand("soxi " + option + " '" + path + "' 2>&1", &out), 0) << out;
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

struct Effect {
  const char* file;
  double maxSeconds;
};

const Effect kEffects[] = {
    {"hit_1.wav", 1.0}, {"hit_2.wav", 1.0}, {"hit_3.wav", 1.0},   {"hit_4.wav", 1.0},  {"hit_5.wav", 1.0},
    {"bomb.wav", 1.5},  {"ground.wav", 0.12}, {"levelup.wav", 1.5}, {"finish.wav", 3.0},
};

// Samples in -1..1, read through the game's own reader.
std::vector<double> samplesOf(const std::string& file) {
  const std::vector<unsigned char> bytes = test::readFile(sndPath(file));
  WaveData wave;
  EXPECT_EQ(parseWave(bytes.data(), bytes.size(), wave), WaveOk) << file;
  std::vector<double> out;
  for (std::size_t i = 0; i + 1 < wave.data.size(); i += 2) {
    const auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>(wave.data[i] | (wave.data[i + 1] << 8)));
    out.push_back(v / 32768.0);
  }
  return out;
}

double rms(const std::vector<double>& s, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += s[i] * s[i];
  return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(1, to - from)));
}

// Zero crossings per second: follows the pitch of a tonal sound.
double crossingRate(const std::vector<double>& s, std::size_t from, std::size_t to) {
  int crossings = 0;
  for (std::size_t i = from + 1; i < to; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
  return crossings * 44100.0 / static_cast<double>(to - from);
}

// RMS of the slope over RMS of the signal: rises with the weight of the
// upper partials.
double brightness(const std::vector<double>& s, std::size_t from, std::size_t to) {
  double slope = 0, level = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    slope += (s[i] - s[i - 1]) * (s[i] - s[i - 1]);
    level += s[i] * s[i];
  }
  return std::sqrt(slope / level);
}

TEST(SoundEffects, AreShortMono16BitPcmAt44100InThePlainLayout) {
  for (const Effect& e : kEffects) {
    SCOPED_TRACE(e.file);
    const std::string path = sndPath(e.file);
    EXPECT_EQ(soxi("-t", path), "wav");
    EXPECT_EQ(soxi("-r", path), "44100");
    EXPECT_EQ(soxi("-c", path), "1");
    EXPECT_EQ(soxi("-b", path), "16");
    EXPECT_EQ(soxi("-e", path), "Signed Integer PCM");
    const double seconds = std::stod(soxi("-D", path));
    EXPECT_GT(seconds, 0.05);
    EXPECT_LE(seconds, e.maxSeconds);

    // The game's reader takes only "data" (or "fact") right after a 16-byte format chunk.
    const std::vector<unsigned char> bytes = test::readFile(path);
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(bytes[16], 16);
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    WaveData wave;
    ASSERT_EQ(parseWave(bytes.data(), bytes.size(), wave), WaveOk);
    EXPECT_EQ(wave.format.formatTag, 1);
    EXPECT_EQ(wave.format.channels, 1);
    EXPECT_EQ(wave.format.samplesPerSec, 44100u);
    EXPECT_EQ(wave.format.bitsPerSample, 16);
    EXPECT_EQ(wave.data.size(), bytes.size() - 44);
  }
}

TEST(SoundEffects, PeakNearMinus3DbfsWithoutClippingAndStartAndEndInSilence) {
  for (const Effect& e : kEffects) {
    SCOPED_TRACE(e.file);
    const std::vector<double> s = samplesOf(e.file);
    ASSERT_GT(s.size(), 1000u);
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::fabs(v));
    const double peakDb = 20 * std::log10(peak);
    EXPECT_NEAR(peakDb, -3.0, 0.5);
    // A voice starts and stops its buffer abruptly: any step there clicks.
    EXPECT_LT(std::fabs(s.front()), 1e-3);
    EXPECT_LT(std::fabs(s.back()), 1e-3);
    // So both ends fade: nothing loud in the first and last fifth of a millisecond.
    double headPeak = 0, tailPeak = 0;
    for (std::size_t i = 0; i < 9; ++i) {
      headPeak = std::max(headPeak, std::fabs(s[i]));
      tailPeak = std::max(tailPeak, std::fabs(s[s.size() - 1 - i]));
    }
    EXPECT_LT(headPeak, 0.05) << "the sound starts with a click";
    EXPECT_LT(tailPeak, 0.01) << "the sound is cut off at its end";
  }
}

TEST(SoundEffects, HitsClimbInPitchAndBrightnessWithTheChain) {
  std::vector<double> pitch, bright;
  for (int n = 1; n <= 5; ++n) {
    const std::vector<double> s = samplesOf("hit_" + std::to_string(n) + ".wav");
    pitch.push_back(crossingRate(s, 0, 4410));
    bright.push_back(brightness(s, 0, 8820));
  }
  for (std::size_t i = 1; i < pitch.size(); ++i) {
    EXPECT_GT(pitch[i], pitch[i - 1] * 1.05) << "hit_" << i + 1;
    EXPECT_GT(bright[i], bright[i - 1]) << "hit_" << i + 1;
  }
}

TEST(SoundEffects, EachSoundsItsPart) {
  // The landing is soft: it fades within its 100 ms and stays low.
  const std::vector<double> ground = samplesOf("ground.wav");
  EXPECT_LT(crossingRate(ground, 0, ground.size()), 1500);
  EXPECT_LT(rms(ground, ground.size() * 3 / 4, ground.size()), rms(ground, 0, ground.size() / 4) * 0.3);

  // The bomb is loud at once and carries real weight at the low end.
  const std::vector<double> bomb = samplesOf("bomb.wav");
  EXPECT_GT(rms(bomb, 0, 4410), 0.15);
  EXPECT_GT(rms(bomb, 0, 4410), rms(bomb, 22050, 26460) * 4);

  // Level up climbs; game over falls.
  const std::vector<double> up = samplesOf("levelup.wav");
  EXPECT_GT(crossingRate(up, 13230, 17640), crossingRate(up, 0, 2205));
  const std::vector<double> over = samplesOf("finish.wav");
  EXPECT_LT(crossingRate(over, 48510, 57330), crossingRate(over, 0, 8820));
  EXPECT_GT(over.size(), up.size()) << "the game-over phrase takes its time";
}

}  // namespace
