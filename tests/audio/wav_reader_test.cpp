/*
 * Makes wave files byte by byte, many of them damaged, and checks the result code, the reason text
 * and the sample bytes that come back. Tests of whole files go through readWaveFile, which adds
 * the checks on the path and the size; tests of single header fields and of cut-off input call
 * parseWave on memory. The builders do not correct the sizes they are given, so a test can claim
 * more bytes than it supplies.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "audio/audio_files.h"
#include "audio/wav_reader.h"
#include "platform/headless.h"

namespace {

using audiotest::Bytes;
using platform::headless::messages;

// The format tag is the first field of the format chunk, at byte 20: 12 bytes of RIFF header and 8
// of chunk head come before it. It is stored low byte first, so 65534 becomes 0xFE, 0xFF.
Bytes withFormatTag(std::uint16_t tag) {
  Bytes b = audiotest::wavFile(audiotest::samples16({1, 2, 3}));
  b[20] = static_cast<std::uint8_t>(tag);
  b[21] = static_cast<std::uint8_t>(tag >> 8);
  return b;
}

// Header through the format chunk, then the given tail.
Bytes headThen(const Bytes& tail, std::uint32_t formatSize = 16) {
  Bytes b = audiotest::wavFile({});
  b.resize(20);
  b[16] = static_cast<std::uint8_t>(formatSize);
  b[17] = static_cast<std::uint8_t>(formatSize >> 8);
  Bytes fmt = audiotest::wavFile({});
  audiotest::append(b, Bytes(fmt.begin() + 20, fmt.begin() + 36));
  b.resize(20 + formatSize, 0xEE);
  audiotest::append(b, tail);
  return b;
}

// The size is written as given and never compared with the body, which is how the cases below
// claim 0xFFFFFFF0 bytes and hold three.
Bytes chunk(const char* id, std::uint32_t size, const Bytes& body) {
  Bytes b;
  audiotest::putTag(b, id);
  audiotest::put32(b, size);
  audiotest::append(b, body);
  return b;
}

// The first argument is taken by value, so calls can be nested and the caller's bytes stay as they
// were.
Bytes cat(Bytes a, const Bytes& b) {
  audiotest::append(a, b);
  return a;
}

struct Case {
  const char* name;
  Bytes file;
  int result;
  const char* message;  // null: none
  Bytes data;           // expected sample bytes when the result is 0
};

TEST(WavReader, ResultsAndMessagesOnCraftedFiles) {
  // The first eight bytes are overwritten but WAVE at byte 8 remains, and that is enough for the
  // reader to accept the file.
  Bytes riffless = audiotest::wavFile({9, 8, 7, 6});
  std::memcpy(riffless.data(), "JUNKJUNK", 8);
  const Bytes four = {1, 2, 3, 4};
  const std::vector<Case> cases = {
      {"canonical", audiotest::wavFile(four), 0, nullptr, four},
      {"no RIFF tag, WAVE at 8", riffless, 0, nullptr, {9, 8, 7, 6}},
      {"fact chunk then data", headThen(cat(chunk("fact", 4, {0, 0, 0, 0}), chunk("data", 2, {5, 6}))), 0, nullptr,
       {5, 6}},
      {"fact chunk, next id not examined", headThen(cat(chunk("fact", 0, {}), chunk("XXXX", 1, {7}))), 0, nullptr, {7}},
      {"larger format chunk", headThen(chunk("data", 2, {1, 2}), 40), 0, nullptr, {1, 2}},
      {"data size past the end is clipped", headThen(chunk("data", 0xFFFFFFF0u, {1, 2, 3})), 0, nullptr, {1, 2, 3}},
      {"empty file", {}, -2, "not a WAVE file", {}},
      {"ten bytes", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A'}, -2, "not a WAVE file", {}},
      {"not WAVE", cat(Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0}, Bytes{'A', 'V', 'I', ' ', 0, 0, 0, 0}), -2,
       "not a WAVE file", {}},
      {"float samples", withFormatTag(3), -3, "not PCM samples", {}},
      {"extensible format", withFormatTag(65534), -3, "not PCM samples", {}},
      {"LIST before data", headThen(cat(chunk("LIST", 4, {0, 0, 0, 0}), chunk("data", 2, {1, 2}))), -4,
       "an unsupported or damaged WAVE layout", {}},
      {"format chunk past the end", [] {
         // The chunk still claims 16 bytes, but the file now ends after 12 of them.
         Bytes b = headThen({}, 16);
         b.resize(b.size() - 4);
         return b;
       }(),
       -4, "an unsupported or damaged WAVE layout", {}},
      {"format size near 2^32", [] {
         // A size of 0xFFFFFFFF added to offset 20 in 32 bits wraps round to 19, which would look
         // like a place inside the file. The reader has to refuse it instead.
         Bytes b = audiotest::wavFile({1, 2});
         b[16] = b[17] = b[18] = b[19] = 0xFF;
         return b;
       }(),
       -4, "an unsupported or damaged WAVE layout", {}},
      {"file ends in the data chunk head", headThen({'d', 'a', 't', 'a', 2}), -4, "an unsupported or damaged WAVE layout", {}},
      {"fact size past the end", headThen(chunk("fact", 0xFFFFFFFFu, {0, 0})), -4, "an unsupported or damaged WAVE layout", {}},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file("effect.wav");
    test::writeFile(path, c.file);
    platform::headless::clearMessages();
    // Both are new in each round, so no sample or reason from the previous case can satisfy the
    // checks below.
    WaveData wave;
    std::string reason;
    EXPECT_EQ(readWaveFile(path, wave, reason), c.result);
    EXPECT_TRUE(messages().empty());  // never a message box
    if (c.message) {
      EXPECT_EQ(reason, c.message);
    } else {
      EXPECT_EQ(wave.data, c.data);
    }
  }
}

TEST(WavReader, MissingFileGivesTheSystemsReason) {
  test::TempDir dir;
  platform::headless::clearMessages();
  WaveData wave;
  std::string reason;
  EXPECT_EQ(readWaveFile(dir.file("hit_1.wav"), wave, reason), -1);
  EXPECT_EQ(reason, "No such file or directory");
  // A folder can be opened for reading on Linux, so a failed open is not enough to catch it. It
  // shares the result -1 and differs only in the reason.
  EXPECT_EQ(readWaveFile(dir.path(), wave, reason), -1);  // a folder is no file
  EXPECT_EQ(reason, "not a regular file");
  EXPECT_TRUE(messages().empty());
}

// However large the file claims or is, no more than the bound is read: a
// 4 GiB sparse file is refused after 16 MiB (before, it was read whole,
// 4.2 GB of memory), and a file just within the bound still plays.
TEST(WavReader, FilesLargerThanAnyEffectAreNotRead) {
  test::TempDir dir;
  const std::string path = dir.file("hit_1.wav");
  {
    Bytes head = audiotest::wavFile({1, 2, 3, 4});
    test::writeFile(path, head);
    // Without the cast the shift would overflow an int. The size is exactly 2^32, so a length kept
    // in 32 bits would read as zero and pass the limit.
    ASSERT_EQ(truncate(path.c_str(), off_t{4} << 30), 0);
  }
  WaveData wave;
  std::string reason;
  EXPECT_EQ(readWaveFile(path, wave, reason), WaveTooLarge);
  EXPECT_EQ(reason, "larger than any sound effect can be");
  EXPECT_TRUE(wave.data.empty());
  // The bound is inclusive: a file of exactly kMaxWaveFileBytes is read. The zeros behind the data
  // chunk are not taken as samples.
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(kMaxWaveFileBytes)), 0);
  EXPECT_EQ(readWaveFile(path, wave, reason), WaveOk);
  EXPECT_EQ(wave.data.size(), 4u);  // the data chunk says 4 bytes
}

TEST(WavReader, FormatTakesTheFirst18BytesAndRecomputesTheByteRate) {
  Bytes fmt;
  audiotest::put16(fmt, 1);       // PCM
  audiotest::put16(fmt, 2);       // channels
  audiotest::put32(fmt, 22050);   // rate
  audiotest::put32(fmt, 12345);   // a wrong byte rate, ignored
  audiotest::put16(fmt, 4);       // block align
  audiotest::put16(fmt, 16);      // bits
  audiotest::put16(fmt, 0xBEEF);  // extra size: byte 16 and 17 of the record
  audiotest::put16(fmt, 0x7777);  // beyond the record
  Bytes file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  audiotest::put32(file, static_cast<std::uint32_t>(fmt.size()));
  // The format chunk is 20 bytes long and the record takes 18. The reader must still step by the
  // chunk's own size, or it would look for the data chunk two bytes too early.
  file = cat(cat(file, fmt), chunk("data", 4, {1, 2, 3, 4}));
  WaveData wave;
  ASSERT_EQ(parseWave(file.data(), file.size(), wave), 0);
  EXPECT_EQ(wave.format.channels, 2);
  EXPECT_EQ(wave.format.samplesPerSec, 22050u);
  // Computed as 22050 blocks of 4 bytes, not taken from the 12345 in the file.
  EXPECT_EQ(wave.format.avgBytesPerSec, 88200u);
  EXPECT_EQ(wave.format.blockAlign, 4);
  EXPECT_EQ(wave.format.bitsPerSample, 16);
  EXPECT_EQ(wave.format.extraSize, 0xBEEF);
  EXPECT_EQ(wave.data, (Bytes{1, 2, 3, 4}));

  // A short format chunk leaves the rest of the record zero.
  Bytes shortFmt = headThen(chunk("data", 0, {}), 4);
  // The same wave is used again, so a rate of 0 instead of 22050 shows that the old format is
  // cleared first. It also shows that result 0 does not promise a usable rate or sample size.
  ASSERT_EQ(parseWave(shortFmt.data(), shortFmt.size(), wave), 0);
  EXPECT_EQ(wave.format.channels, 1);
  EXPECT_EQ(wave.format.samplesPerSec, 0u);
  EXPECT_EQ(wave.format.bitsPerSample, 0);
}

// Every prefix of a valid file is read without touching a byte past its end
// (the sanitizer build checks the reads).
TEST(WavReader, EveryTruncationOfAFileIsSafe) {
  const Bytes full = headThen(cat(chunk("fact", 4, {1, 0, 0, 0}), chunk("data", 8, {1, 2, 3, 4, 5, 6, 7, 8})));
  for (std::size_t n = 0; n <= full.size(); ++n) {
    // Each prefix gets a buffer of its own size, so a read past its end leaves the allocation and
    // the sanitizer can see it. A view into the full file would hide such a read.
    std::vector<std::uint8_t> exact(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    exact.shrink_to_fit();
    WaveData wave;
    const int result = parseWave(exact.data(), exact.size(), wave);
    // A cut inside the sample bytes can still succeed, because the data size is clipped to what is
    // there.
    if (result == 0) {
      EXPECT_LE(wave.data.size(), n);
    }
  }
}

}  // namespace
