// The music as the generator wrote it: checked with ogginfo and sox, then
// decoded with libvorbisfile at the places where the game loops it.
#include <gtest/gtest.h>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

const std::string& musicPath() {
  static const std::string path = test::buildDir() + "/snd/bgm.ogg";
  return path;
}

// The loop sections of the music table (seconds, single precision as the
// game keeps them) and how the game turns them into frames: it seeks to the
// start by time and cuts after the length's worth of bytes, both truncated.
struct Section {
  float start, end;
};
const Section kSections[] = {{0.0f, 29.091f}, {29.091f, 58.182f}, {58.182f, 87.273f}, {101.818f, 160.0f}};

long startFrame(const Section& s) { return static_cast<long>(static_cast<double>(s.start) * 44100); }
long loopFrames(const Section& s) {
  return static_cast<long>(176400.0 * static_cast<double>(s.end - s.start)) / 4;
}

class Decoder {
 public:
  Decoder() { ok_ = ov_fopen(musicPath().c_str(), &file_) == 0; }
  ~Decoder() {
    if (ok_) ov_clear(&file_);
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  bool ok() const { return ok_; }
  OggVorbis_File* file() { return &file_; }

  // `frames` stereo frames from `at`, interleaved, -1..1.
  std::vector<double> read(long at, long frames) {
    std::vector<double> out;
    if (ov_pcm_seek(&file_, at) != 0) return out;
    return readOn(frames);
  }
  std::vector<double> readOn(long frames) {
    std::vector<double> out;
    char buffer[4096];
    int link = 0;
    while (static_cast<long>(out.size()) < frames * 2) {
      const long want = std::min<long>(sizeof buffer, (frames * 2 - static_cast<long>(out.size())) * 2);
      const long got = ov_read(&file_, buffer, static_cast<int>(want), 0, 2, 1, &link);
      if (got <= 0) break;
      for (long i = 0; i + 1 < got; i += 2) {
        const auto low = static_cast<unsigned char>(buffer[i]), high = static_cast<unsigned char>(buffer[i + 1]);
        out.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8))) / 32768.0);
      }
    }
    return out;
  }

 private:
  OggVorbis_File file_{};
  bool ok_ = false;
};

double rmsDb(const std::vector<double>& s, std::size_t fromFrame, std::size_t toFrame, int channel) {
  double sum = 0;
  for (std::size_t f = fromFrame; f < toFrame; ++f) sum += s[f * 2 + channel] * s[f * 2 + channel];
  return 10 * std::log10(sum / static_cast<double>(toFrame - fromFrame) + 1e-12);
}

TEST(Music, IsAStereo44100VorbisStreamWithAFixedSerialThatOgginfoAccepts) {
  std::string out;
  ASSERT_EQ(test::runCommand("ogginfo '" + musicPath() + "' 2>&1", &out), 0) << out;
  EXPECT_NE(out.find("serial: 4d6f7276"), std::string::npos) << out;
  EXPECT_NE(out.find("Channels: 2"), std::string::npos) << out;
  EXPECT_NE(out.find("Rate: 44100"), std::string::npos) << out;
  EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
  std::string rate, channels, seconds;
  test::runCommand("soxi -r '" + musicPath() + "'", &rate);
  test::runCommand("soxi -c '" + musicPath() + "'", &channels);
  test::runCommand("soxi -D '" + musicPath() + "'", &seconds);
  EXPECT_EQ(std::stoi(rate), 44100);
  EXPECT_EQ(std::stoi(channels), 2);
  EXPECT_GE(std::stod(seconds), 160.0);
}

TEST(Music, LastsAtLeastTheWholeTableAndStaysInRange) {
  Decoder d;
  ASSERT_TRUE(d.ok());
  EXPECT_GE(ov_pcm_total(d.file(), -1), 7056000);
  const vorbis_info* info = ov_info(d.file(), -1);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->channels, 2);
  EXPECT_EQ(info->rate, 44100);
  // Nominal bitrate of quality 0.4 at 44.1 kHz stereo.
  EXPECT_NEAR(static_cast<double>(info->bitrate_nominal), 128000, 16000);

  const std::vector<double> all = d.read(0, ov_pcm_total(d.file(), -1));
  double peak = 0;
  long clipped = 0;
  for (double v : all) {
    peak = std::max(peak, std::fabs(v));
    clipped += std::fabs(v) >= 32767.0 / 32768.0;
  }
  EXPECT_EQ(clipped, 0);
  EXPECT_GT(20 * std::log10(peak), -4.0) << "the music is mastered to a full level";
  // The whole file loops too: it ends in silence, so the jump back to its
  // start is no harder than the music's first start.
  double endPeak = 0;
  for (std::size_t i = all.size() - 882; i < all.size(); ++i) endPeak = std::max(endPeak, std::fabs(all[i]));
  EXPECT_LT(endPeak, 0.002);
}

TEST(Music, EverySectionLoopsWithoutAJump) {
  Decoder d;
  ASSERT_TRUE(d.ok());
  constexpr long kWindow = 441;  // 10 ms, for the frame-to-frame error
  constexpr long kLevelWindow = 220;  // 5 ms
  for (const Section& s : kSections) {
    SCOPED_TRACE(testing::Message() << "section from " << s.start << " s");
    const long start = startFrame(s), length = loopFrames(s);
    // What the game plays at the loop point: the section's last frames,
    // then the frames from where the time seek lands.
    const std::vector<double> tail = d.read(start + length - kWindow, kWindow);
    ASSERT_EQ(ov_time_seek(d.file(), static_cast<double>(s.start)), 0);
    ASSERT_EQ(ov_pcm_tell(d.file()), start);
    const std::vector<double> head = d.readOn(kWindow);
    const long bars = s.end - s.start > 40.0f ? 32 : 16;
    const long middleAt = start + static_cast<long>(std::llround(static_cast<double>(length) / static_cast<double>(bars) * static_cast<double>(bars / 2)));
    const std::vector<double> middleBar = d.read(middleAt - kLevelWindow, kLevelWindow * 2);
    ASSERT_EQ(tail.size(), static_cast<std::size_t>(kWindow * 2));
    ASSERT_EQ(head.size(), static_cast<std::size_t>(kWindow * 2));
    for (int c = 0; c < 2; ++c) {
      // Predict each frame from the two before it; at the seam the error
      // must be no larger than the sound's own from frame to frame.
      double ownError = 0;
      for (long f = 2; f < kWindow; ++f) {
        const double predicted = 2 * tail[(f - 1) * 2 + c] - tail[(f - 2) * 2 + c];
        ownError = std::max(ownError, std::fabs(tail[f * 2 + c] - predicted));
      }
      const double last = tail[(kWindow - 1) * 2 + c], beforeLast = tail[(kWindow - 2) * 2 + c];
      const double seamError = std::fabs(head[c] - (2 * last - beforeLast));
      EXPECT_LE(seamError, ownError * 1.5 + 0.002) << "channel " << c << ": the loop point clicks (own error " << ownError << ")";
      EXPECT_LT(std::fabs(head[c] - last), 0.05) << "channel " << c;
      // The level may rise at the downbeat, but by no more than it rises at
      // the section's middle bar line, which the music reaches without a jump.
      const double before = rmsDb(tail, kWindow - kLevelWindow, kWindow, c);
      const double after = rmsDb(head, 0, kLevelWindow, c);
      const double middle = rmsDb(middleBar, kLevelWindow, kLevelWindow * 2, c) - rmsDb(middleBar, 0, kLevelWindow, c);
      EXPECT_NEAR(after - before, middle, 4.0) << "channel " << c << ": the level jumps at the loop point";
    }
  }
}

TEST(Music, BeatsAt132AMinuteWithEverySectionStartingOnADownbeat) {
  Decoder d;
  ASSERT_TRUE(d.ok());
  const long total = 7056000;
  const std::vector<double> all = d.read(0, total);
  ASSERT_EQ(all.size(), static_cast<std::size_t>(total * 2));
  // Onsets: the rise of the short-term energy of the signal's slope, in
  // hops of 10 ms.
  constexpr long kHop = 441;
  std::vector<double> energy;
  for (long h = 0; h + 1 < total / kHop; ++h) {
    double e = 0;
    for (long f = h * kHop + 1; f < (h + 1) * kHop; ++f) {
      const double slope = (all[f * 2] + all[f * 2 + 1]) - (all[(f - 1) * 2] + all[(f - 1) * 2 + 1]);
      e += slope * slope;
    }
    energy.push_back(e);
  }
  std::vector<double> onset(energy.size(), 0.0);
  for (std::size_t h = 1; h < energy.size(); ++h) onset[h] = std::max(0.0, energy[h] - energy[h - 1]);

  // The strongest period between 0.35 s and 0.6 s is the beat: 60 / 132 s.
  const std::size_t from = 29091 / 10, to = 87273 / 10;  // the groove and drive sections
  long bestLag = 0;
  double best = -1;
  for (long lag = 35; lag <= 60; ++lag) {
    double sum = 0;
    for (std::size_t h = from; h + static_cast<std::size_t>(lag) < to; ++h) sum += onset[h] * onset[h + static_cast<std::size_t>(lag)];
    if (sum > best) {
      best = sum;
      bestLag = lag;
    }
  }
  EXPECT_NEAR(static_cast<double>(bestLag) * 0.01, 60.0 / 132.0, 0.011);

  // Each section (and the bridge) opens with a hit: its onset is among the
  // strongest few percent of the whole piece.
  std::vector<double> sorted = onset;
  std::sort(sorted.begin(), sorted.end());
  const double strong = sorted[sorted.size() * 95 / 100];
  for (double start : {0.0, 29.091, 58.182, 87.273, 101.818}) {
    const auto h = static_cast<std::size_t>(start * 100);
    const double here = std::max({onset[h], onset[h + 1], h > 0 ? onset[h - 1] : 0.0});
    EXPECT_GE(here, strong) << "no downbeat at " << start << " s";
  }
}

}  // namespace
