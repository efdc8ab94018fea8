/*
 * Builds a SoundBank over wave files written to a temporary folder and reads the outcome from the
 * headless platform's virtual streams: how many opened, which writes each one took or refused, and
 * the bytes it played. Streams are numbered in opening order, so the fixture empties the list
 * before a bank is constructed, and a missing effect shifts the numbers behind it. Sound passes
 * only when a test advances the clock, which lets it hold a voice busy or let it finish. The last
 * test stands outside the fixture and needs the silent backend.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/audio_files.h"
#include "audio/sound.h"
#include "platform/headless.h"

namespace {

namespace hl = platform::headless;
using audiotest::Bytes;

class SoundBankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::setClock(0);
    hl::clearMessages();
    hl::setAudioBackend(hl::AudioBackend::Virtual);
    hl::clearVirtualStreams();
  }
  // The backend is process-wide, so it goes back to silent here. SoundBankSilent sets no backend
  // of its own and would open virtual streams if this were left out.
  void TearDown() override {
    hl::setAudioBackend(hl::AudioBackend::Silent);
    hl::clearVirtualStreams();
  }
  test::TempDir dir;
};

// Streams open in effect order: Hit1 0-3, Hit2 4-7, Hit3 8-11, Hit4 12-15,
// Hit5 16-19, Bomb 20, Ground 21-24, LevelUp 25-26, Finish 27.
constexpr int kBombStream = 20;

// The voice counts add up to the stream count: five effects of 4, then 1, 4, 2 and 1, make 28. A
// tone of 0.1 seconds is 4410 frames of two bytes, hence 8820 bytes. The inner block ends the
// bank's life early, because the stream records outlive the streams and can then be checked for
// closure.
TEST_F(SoundBankTest, EveryEffectOpensItsVoicesAndTeardownClosesThem) {
  audiotest::writeEffects(dir, 0.1);
  {
    SoundBank bank(dir.path());
    EXPECT_TRUE(hl::messages().empty());
    ASSERT_EQ(hl::virtualStreamCount(), 28u);
    const int voices[] = {4, 4, 4, 4, 4, 1, 4, 2, 1};
    for (int i = 0; i < kSoundEffectCount; ++i) {
      const SoundEffect& e = bank.effect(static_cast<SoundEffectId>(i));
      EXPECT_TRUE(e.loaded);
      EXPECT_EQ(e.voiceCount, voices[i]);
      EXPECT_EQ(e.length, 8820u);
      for (const VoiceBuffer& v : e.headers) {
        EXPECT_EQ(v.user, 0u);
      }
    }
    for (std::size_t i = 0; i < 28; ++i) EXPECT_TRUE(hl::virtualStream(i).open);
  }
  for (std::size_t i = 0; i < 28; ++i) EXPECT_FALSE(hl::virtualStream(i).open);
}

TEST_F(SoundBankTest, AVoiceThatStillSoundsLosesThePlayAndTheRotationMovesOn) {
  audiotest::writeEffects(dir, 0.1);
  SoundBank bank(dir.path());
  // The clock stands still, so these plays go to voices 0, 1, 2, 3 and 0 again. The last one finds
  // voice 0 busy and is dropped, yet the rotation still steps on to voice 1.
  for (int i = 0; i < 5; ++i) bank.play(SoundEffectId::Hit1, 1.0f);
  EXPECT_EQ(hl::virtualStream(0).writes, 1u);
  EXPECT_EQ(hl::virtualStream(0).refusedWrites, 1u);  // the fifth
  for (int v = 1; v < 4; ++v) EXPECT_EQ(hl::virtualStream(static_cast<std::size_t>(v)).writes, 1u);

  hl::advanceClock(50);  // half the sound: voice 1 still sounds
  bank.play(SoundEffectId::Hit1, 1.0f);
  EXPECT_EQ(hl::virtualStream(1).refusedWrites, 1u);

  // The clock is now at 110 ms and the sounds last 100 ms. The refused play at 50 ms used up voice
  // 1's turn, so voice 2 takes this one and voice 3 is next.
  hl::advanceClock(60);  // all four done
  bank.play(SoundEffectId::Hit1, 1.0f);
  EXPECT_EQ(hl::virtualStream(2).writes, 2u);
  EXPECT_EQ(bank.effect(SoundEffectId::Hit1).nextVoice, 3);

  // Bomb has a single voice, so its rotation comes straight back to the busy stream and the second
  // play is lost.
  bank.play(SoundEffectId::Bomb, 1.0f);
  bank.play(SoundEffectId::Bomb, 1.0f);
  EXPECT_EQ(hl::virtualStream(kBombStream).writes, 1u);
  hl::advanceClock(100);
  // Voice 0 played its one write once, untouched at factor 1.0.
  EXPECT_EQ(hl::virtualStream(0).played, bank.effect(SoundEffectId::Hit1).samples);
  EXPECT_EQ(hl::virtualStream(kBombStream).played, bank.effect(SoundEffectId::Bomb).samples);
  // Every request is reported, heard or not.
  EXPECT_EQ(bank.requests().count, 9);
}

// Samples are cut, not rounded: 32767 at 0.8 is 26213.6 and becomes 26213, and -32768 gives
// -26214.4 and becomes -26214. If the second play scaled the result of the first, voice 1 would
// start with 20970 instead of 26213.
TEST_F(SoundBankTest, PlayScalesFromTheUntouchedSamples) {
  test::runCommand("mkdir -p '" + dir.file("snd") + "'");
  test::writeFile(dir.file("snd/hit_1.wav"), audiotest::wavFile(audiotest::samples16({32767, -32768, 1000, -3, 0})));
  test::writeFile(dir.file("snd/bomb.wav"), audiotest::wavFile({255, 0, 128, 129, 127}, 1, 8000, 8));
  SoundBank bank(dir.path());
  bank.play(SoundEffectId::Hit1, 0.8f);
  bank.play(SoundEffectId::Hit1, 0.8f);  // voice 1, from the untouched copy again
  bank.play(SoundEffectId::Hit1, 1.0f);
  // Eight-bit samples are unsigned around 128, so only the distance from 128 is scaled, and the
  // cut comes after 128 is added back. That is why 129 gives 128.5 and then 128, while 127 gives
  // 127.5 and then 127.
  bank.play(SoundEffectId::Bomb, 0.5f);
  // The recorded bytes grow only as the clock moves. Ten milliseconds is ample: the longest sound
  // here is five bytes at 8000 bytes a second.
  hl::advanceClock(10);
  const std::vector<std::int16_t> scaled = {26213, -26214, 800, -2, 0};
  EXPECT_EQ(audiotest::asSamples(hl::virtualStream(0).played), scaled);
  EXPECT_EQ(audiotest::asSamples(hl::virtualStream(1).played), scaled);
  EXPECT_EQ(audiotest::asSamples(hl::virtualStream(2).played),
            (std::vector<std::int16_t>{32767, -32768, 1000, -3, 0}));
  EXPECT_EQ(hl::virtualStream(4).played, (Bytes{191, 64, 128, 128, 127}));  // Bomb, after Hit1's four
}

TEST(SoundScale, FactorOneKeepsEverySampleAndOddSizesAreLeftAlone) {
  const Bytes eight = {0, 1, 127, 128, 254, 255};
  Bytes out(eight.size());
  scaleEffectSamples(eight, 6, 8, 1.0f, out);
  EXPECT_EQ(out, eight);
  const Bytes sixteen = audiotest::samples16({-32768, -1, 0, 1, 32767});
  out.assign(sixteen.size(), 0);
  scaleEffectSamples(sixteen, 10, 16, 1.0f, out);
  EXPECT_EQ(out, sixteen);
  // The 0xAA fill shows that a sample size of 24 bits leaves the output untouched, without even a
  // plain copy of the input.
  out.assign(4, 0xAA);
  scaleEffectSamples({1, 2, 3, 4}, 4, 24, 0.5f, out);
  EXPECT_EQ(out, (Bytes{0xAA, 0xAA, 0xAA, 0xAA}));
  // Never writes past the voice's own buffer, whatever `length` says.
  out.assign(2, 0);
  scaleEffectSamples(sixteen, 10, 16, 1.0f, out);
  EXPECT_EQ(out.size(), 2u);
}

// A missing or damaged effect is one English line on stderr naming the file
// and why, never a message box (before: a modal box in Japanese for each of
// its voices), and the bank goes on without it.
TEST_F(SoundBankTest, AMissingOrDamagedEffectIsOneStderrLineAndStaysSilent) {
  audiotest::writeEffects(dir, 0.05);
  test::writeText(dir.file("snd/hit_2.wav"), "RIFF....AVI not a wave");
  test::runCommand("rm '" + dir.file("snd/finish.wav") + "'");
  // The files are loaded inside the constructor, so the capture has to start before the bank
  // exists. The two lines then come in effect order, Hit2 before Finish.
  testing::internal::CaptureStderr();
  SoundBank bank(dir.path());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(hl::messages().empty());
  EXPECT_EQ(err, "morvandel: cannot load " + dir.file("snd/hit_2.wav") +
                     " (not a WAVE file); playing on without that sound\n"
                     "morvandel: cannot load " + dir.file("snd/finish.wav") +
                     " (No such file or directory); playing on without that sound\n");
  EXPECT_FALSE(bank.effect(SoundEffectId::Hit2).loaded);
  EXPECT_FALSE(bank.effect(SoundEffectId::Finish).loaded);
  // Hit2 takes four streams away and Finish one, so 28 becomes 23. LevelUp stands behind Hit2 and
  // moves from stream 25 to stream 21.
  EXPECT_EQ(hl::virtualStreamCount(), 23u);
  bank.play(SoundEffectId::Finish, 1.0f);
  bank.play(SoundEffectId::LevelUp, 1.0f);
  EXPECT_EQ(bank.requests().count, 2);
  EXPECT_EQ(hl::virtualStream(21).writes, 1u);
}

TEST_F(SoundBankTest, AMissingEffectLeavesTheOthersTheirStreams) {
  audiotest::writeEffects(dir, 0.05);
  test::runCommand("rm '" + dir.file("snd/finish.wav") + "'");
  testing::internal::CaptureStderr();
  SoundBank bank(dir.path());
  // The text is dropped, but the call is still needed: it ends the capture, and Google Test allows
  // one stderr capture at a time.
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(bank.effect(SoundEffectId::Finish).loaded);
  // Finish opens last, so its absence moves no other stream and LevelUp keeps number 25.
  EXPECT_EQ(hl::virtualStreamCount(), 27u);
  bank.play(SoundEffectId::Finish, 1.0f);
  bank.play(SoundEffectId::LevelUp, 1.0f);
  EXPECT_EQ(bank.requests().count, 2);
  EXPECT_EQ(hl::virtualStream(25).writes, 1u);
}

TEST_F(SoundBankTest, NoFilesAtAllGiveNineLinesAndASilentBank) {
  testing::internal::CaptureStderr();
  SoundBank bank(dir.path());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(hl::messages().empty());
  // One line per effect, not per voice: nine lines, where 28 voices would have been opened.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 9) << err;
  EXPECT_EQ(hl::virtualStreamCount(), 0u);
  for (int i = 0; i < kSoundEffectCount; ++i) bank.play(static_cast<SoundEffectId>(i), 1.0f);
  EXPECT_EQ(bank.requests().count, 9);
}

TEST(SoundBankSilent, WithoutADeviceEveryEffectLoadsAndPlaysQuietly) {
  test::TempDir dir;
  audiotest::writeEffects(dir, 0.05);
  hl::clearMessages();
  SoundBank bank(dir.path());
  EXPECT_TRUE(hl::messages().empty());
  EXPECT_TRUE(bank.effect(SoundEffectId::Hit1).loaded);
  bank.play(SoundEffectId::Hit1, 1.0f);
  // The rotation moves from voice 0 to voice 1 even though no device takes the sound, so code that
  // reads nextVoice sees the same steps with or without audio.
  EXPECT_EQ(bank.effect(SoundEffectId::Hit1).nextVoice, 1);
}

}  // namespace
