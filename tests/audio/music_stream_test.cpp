#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "audio/audio_files.h"
#include "audio/music.h"
#include "audio/ogg_first_stream.h"
#include "platform/headless.h"

namespace {

namespace hl = platform::headless;
using audiotest::expectStretches;
using audiotest::matching;
using Samples = std::vector<std::int16_t>;

constexpr double kRate = 44100;

class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::setClock(0);
    hl::setAudioBackend(hl::AudioBackend::Virtual);
    hl::clearVirtualStreams();
    test::runCommand("mkdir -p '" + dir.file("snd") + "'");
  }
  void TearDown() override {
    hl::setAudioBackend(hl::AudioBackend::Silent);
    hl::clearVirtualStreams();
  }
  std::string musicPath() const { return dir.file("snd/bgm.ogg"); }

  // The game's pace: 60 ticks a second in frames of 16, 17 and 17 ms, one
  // feed per tick.
  void playFor(MusicStream& music, double seconds) {
    const auto ticks = static_cast<long>(seconds * 60);
    for (long i = 0; i < ticks; ++i, ++tick_) {
      hl::advanceClock(tick_ % 3 == 0 ? 16 : 17);
      music.feed();
    }
  }
  // The music stream is the one the test opened last.
  Samples played() const { return audiotest::asSamples(hl::virtualStream(hl::virtualStreamCount() - 1).played); }

  test::TempDir dir;
  long tick_ = 0;
};

TEST_F(MusicTest, AShortFileLoopsWholeWithoutAGap) {
  // Shorter than one buffer, between one and two, and longer than two.
  for (double seconds : {1.0, 4.0, 6.5}) {
    SCOPED_TRACE(seconds);
    audiotest::writeMusic(musicPath(), seconds);
    const Samples ref = audiotest::atMusicVolume(audiotest::decodeAll(musicPath()));
    ASSERT_FALSE(ref.empty());
    hl::clearVirtualStreams();
    MusicStream music(dir.path());
    ASSERT_TRUE(music.ok);
    if (seconds < 2.9) {
      EXPECT_EQ(music.buffers[0].length, ref.size() * 2);  // the whole stream, then again
      EXPECT_EQ(music.buffers[1].length, ref.size() * 2);
    }
    playFor(music, 14);
    const Samples out = played();
    ASSERT_GE(out.size(), static_cast<std::size_t>(13.5 * kRate * 2));
    std::size_t bad = 0;
    for (std::size_t i = 0; i < out.size(); ++i) bad += out[i] != ref[i % ref.size()];
    EXPECT_EQ(bad, 0u);
  }
}

TEST_F(MusicTest, LoudSamplesScaleTo80PercentTruncated) {
  audiotest::writeMusic(musicPath(), 1.0, true);
  const Samples decoded = audiotest::decodeAll(musicPath());
  ASSERT_NE(std::find(decoded.begin(), decoded.end(), 32767), decoded.end());
  ASSERT_NE(std::find(decoded.begin(), decoded.end(), -32768), decoded.end());
  MusicStream music(dir.path());
  playFor(music, 0.9);
  const Samples out = played();
  ASSERT_GT(out.size(), 1000u);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (decoded[i] == 32767) {
      ASSERT_EQ(out[i], 26213) << i;
    }
    if (decoded[i] == -32768) {
      ASSERT_EQ(out[i], -26214) << i;
    }
  }
  EXPECT_EQ(out, audiotest::atMusicVolume(Samples(decoded.begin(), decoded.begin() + static_cast<long>(out.size()))));
}

TEST_F(MusicTest, FirstSectionRepeatsFromZeroTo29s091) {
  audiotest::writeMusic(musicPath(), 36);
  const Samples ref = audiotest::atMusicVolume(audiotest::decodeAll(musicPath()));
  MusicStream music(dir.path());
  selectMusicSection(music, 0);
  playFor(music, 70);
  expectStretches(played(), ref, {{0.0, 29.091}, {0.0, 29.091}, {0.0, 29.091}});
}

TEST_F(MusicTest, ChangingToTheLastSectionPlaysOnFromTheLastJumpPoint) {
  audiotest::writeMusic(musicPath(), 162);
  const Samples ref = audiotest::atMusicVolume(audiotest::decodeAll(musicPath()));
  MusicStream music(dir.path());
  selectMusicSection(music, 10);  // k = 2: 58.182 s to 87.273 s
  playFor(music, 40);             // the jump to 58.182 s is behind us
  selectMusicSection(music, 20);  // k = 4: 101.818 s to 160 s
  playFor(music, 29.091 + 58.182 + 58.182 + 5 - 40);
  // 0 to 29.091 s (as long as the section), then from 58.182 s on to 116.364 s,
  // then the last section from its start, twice.
  expectStretches(played(), ref, {{0.0, 29.091}, {58.182, 58.182}, {101.818, 58.182}, {101.818, 0}});
}

TEST_F(MusicTest, RestartBeginsAgainAtZeroAndKeepsTheSection) {
  audiotest::writeMusic(musicPath(), 8);
  const Samples ref = audiotest::atMusicVolume(audiotest::decodeAll(musicPath()));
  MusicStream music(dir.path());
  selectMusicSection(music, 5);
  playFor(music, 3);
  music.restart();
  EXPECT_TRUE(music.ok);
  EXPECT_EQ(music.status, 0);
  EXPECT_FLOAT_EQ(static_cast<float>(music.loopStart), 29.091f);
  EXPECT_FLOAT_EQ(static_cast<float>(music.loopLength), 29.091f);
  const std::size_t before = played().size();
  playFor(music, 2);
  const Samples out = played();
  EXPECT_EQ(matching(out, before / 2, ref, 0), (out.size() - before) / 2);
}

TEST_F(MusicTest, NothingToPlayAfterAJumpFallsSilentInsteadOfSpinning) {
  audiotest::writeMusic(musicPath(), 1.5);
  MusicStream music(dir.path());
  music.loopStart = 500;  // past the end of the file
  playFor(music, 8);
  EXPECT_TRUE(music.stalled);
  const std::size_t heard = played().size();
  EXPECT_GT(heard, 0u);
  playFor(music, 4);
  EXPECT_EQ(played().size(), heard);  // silence from then on
  music.loopStart = 0;
  music.restart();
  EXPECT_FALSE(music.stalled);
  playFor(music, 1);
  EXPECT_EQ(hl::virtualStreamCount(), 2u);  // the restart opened a fresh stream
  EXPECT_GT(played().size(), 0u);
}

TEST_F(MusicTest, ADamagedStreamLoopsWhatPlaysUpToTheDamage) {
  audiotest::writeMusic(musicPath(), 5);
  audiotest::Bytes file = test::readFile(musicPath());
  for (std::size_t i = file.size() / 2; i < file.size() / 2 + 200; ++i) file[i] ^= 0x5A;
  test::writeFile(musicPath(), file);
  // The reference decoder stops at the first error, as the stream jumps there.
  const Samples ref = audiotest::atMusicVolume(audiotest::decodeAll(musicPath()));
  ASSERT_GT(ref.size(), 44100u);
  ASSERT_LT(ref.size(), static_cast<std::size_t>(4.5 * kRate * 2)) << "the damage is a read error";
  MusicStream music(dir.path());
  ASSERT_TRUE(music.ok);
  playFor(music, 12);
  const Samples out = played();
  ASSERT_GT(out.size(), static_cast<std::size_t>(11 * kRate * 2));
  std::size_t bad = 0;
  for (std::size_t i = 0; i < out.size(); ++i) bad += out[i] != ref[i % ref.size()];
  EXPECT_EQ(bad, 0u);
}

// Two streams one after the other: the music loops the first alone, also
// when the second is damaged in its headers (where the decoder's search for
// the links lost memory, which the sanitizer build reports).
TEST_F(MusicTest, AChainedFilePlaysItsFirstStreamAlone) {
  audiotest::writeMusic(dir.file("first.ogg"), 1.5, false, 7);
  audiotest::writeMusic(dir.file("second.ogg"), 1.0, false, 8);
  const audiotest::Bytes first = test::readFile(dir.file("first.ogg"));
  const Samples ref = audiotest::atMusicVolume(audiotest::decodeAll(dir.file("first.ogg")));
  audiotest::Bytes chain = first;
  audiotest::append(chain, test::readFile(dir.file("second.ogg")));
  // Intact; one byte changed in the second link's setup header.
  for (std::size_t damage : {std::size_t{0}, first.size() + 2236}) {
    SCOPED_TRACE(damage);
    audiotest::Bytes file = chain;
    if (damage != 0) file[damage] ^= 0xFF;
    test::writeFile(musicPath(), file);
    hl::clearVirtualStreams();
    MusicStream music(dir.path());
    ASSERT_TRUE(music.ok);
    playFor(music, 5);
    const Samples out = played();
    ASSERT_GT(out.size(), static_cast<std::size_t>(4 * kRate * 2));
    std::size_t bad = 0;
    for (std::size_t i = 0; i < out.size(); ++i) bad += out[i] != ref[i % ref.size()];
    EXPECT_EQ(bad, 0u);
  }
}

TEST_F(MusicTest, AFileThatIsNoOggStreamLeavesTheMusicOff) {
  MusicStream missing(dir.path());
  EXPECT_FALSE(missing.ok);
  test::writeFile(musicPath(), audiotest::wavFile(audiotest::tone(0.5, 440)));
  MusicStream notOgg(dir.path());
  EXPECT_FALSE(notOgg.ok);
  notOgg.restart();
  EXPECT_FALSE(notOgg.ok);
  EXPECT_EQ(hl::virtualStreamCount(), 0u);
}

// A music file that cannot play is one stderr line naming it and why, once
// however often the stream restarts; a huge or sparse one is refused or
// cut short without reading it through. Before, a 64 GiB sparse file was
// read whole by the first-stream scan (53 s before a close was honoured)
// and nothing reached stderr.
TEST_F(MusicTest, HugeSparseOrForeignFilesAreOneLineAndNeverReadThrough) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* reason;
  };
  const std::string path = musicPath();
  const Case cases[] = {
      {"missing", [](const std::string& p) { std::remove(p.c_str()); }, "No such file or directory"},
      {"a WAVE file", [](const std::string& p) { test::writeFile(p, audiotest::wavFile(audiotest::tone(0.5, 440))); },
       "no Ogg data at its start"},
      {"64 GiB sparse", [](const std::string& p) {
         test::writeFile(p, {});
         ASSERT_EQ(truncate(p.c_str(), off_t{64} << 30), 0);
       }, "larger than any music file can be"},
      {"400 MiB sparse", [](const std::string& p) {
         test::writeFile(p, {});
         ASSERT_EQ(truncate(p.c_str(), off_t{400} << 20), 0);
       }, "no Ogg data at its start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(path);
    testing::internal::CaptureStderr();
    MusicStream music(dir.path());
    music.restart();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(music.ok);
    EXPECT_EQ(err, "morvandel: cannot play " + path + " (" + c.reason + "); playing on without music\n");
    EXPECT_TRUE(hl::messages().empty());
  }

  // Real music followed by 400 MiB of sparse zeros: the stream ends where
  // the pages stop, found within the search window, and plays.
  audiotest::writeMusic(path, 1.0);
  const auto realLength = static_cast<std::int64_t>(test::readFile(path).size());
  ASSERT_EQ(truncate(path.c_str(), off_t{400} << 20), 0);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(firstStreamLength(f), realLength);
  std::fclose(f);
  testing::internal::CaptureStderr();
  MusicStream music(dir.path());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(music.ok);
}

}  // namespace
