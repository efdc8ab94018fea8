// Real WAV and Ogg files for the audio tests, made in code (Ogg through the
// installed oggenc), and a reference decoder for what the music must play.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "support/test_support.h"

namespace audiotest {

using Bytes = std::vector<std::uint8_t>;

constexpr double kTwoPi = 6.283185307179586;

inline void put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}
inline void putTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}
inline void append(Bytes& b, const Bytes& more) {
  const std::size_t at = b.size();
  b.resize(at + more.size());
  if (!more.empty()) std::memcpy(b.data() + at, more.data(), more.size());
}

// A canonical PCM WAVE file: RIFF head, 16-byte format chunk, data chunk.
inline Bytes wavFile(const Bytes& data, std::uint16_t channels = 1, std::uint32_t rate = 44100,
                     std::uint16_t bits = 16, std::uint16_t tag = 1) {
  Bytes b;
  putTag(b, "RIFF");
  put32(b, static_cast<std::uint32_t>(36 + data.size()));
  putTag(b, "WAVE");
  putTag(b, "fmt ");
  put32(b, 16);
  put16(b, tag);
  put16(b, channels);
  put32(b, rate);
  put32(b, rate * channels * bits / 8);
  put16(b, static_cast<std::uint16_t>(channels * bits / 8));
  put16(b, bits);
  putTag(b, "data");
  put32(b, static_cast<std::uint32_t>(data.size()));
  append(b, data);
  return b;
}

inline Bytes samples16(const std::vector<std::int16_t>& values) {
  Bytes b;
  for (std::int16_t v : values) put16(b, static_cast<std::uint16_t>(v));
  return b;
}

// `seconds` of a mono 16-bit tone, as sample bytes.
inline Bytes tone(double seconds, double hz, double amplitude = 0.5, std::uint32_t rate = 44100) {
  std::vector<std::int16_t> v(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < v.size(); ++i) {
    v[i] = static_cast<std::int16_t>(amplitude * 32767 * std::sin(kTwoPi * hz * static_cast<double>(i) / rate));
  }
  return samples16(v);
}

inline const char* const kEffectFiles[9] = {"hit_1.wav", "hit_2.wav", "hit_3.wav",  "hit_4.wav", "hit_5.wav",
                                            "bomb.wav",  "ground.wav", "levelup.wav", "finish.wav"};

// programFolder/snd with all nine effects, each `seconds` long, effect i at
// its own pitch.
inline void writeEffects(const test::TempDir& dir, double seconds) {
  test::runCommand("mkdir -p '" + dir.file("snd") + "'");
  for (int i = 0; i < 9; ++i) {
    test::writeFile(dir.file(std::string("snd/") + kEffectFiles[i]), wavFile(tone(seconds, 300.0 + 100 * i)));
  }
}

// Stereo 44.1 kHz music whose every moment differs: two rising sweeps (and
// optionally a full-scale square wave that the decoder clips). Written as
// WAV, encoded by oggenc to `path`.
inline void writeMusic(const std::string& path, double seconds, bool loud = false, int serial = 7) {
  const std::uint32_t rate = 44100;
  const auto frames = static_cast<std::size_t>(seconds * rate);
  Bytes data;
  data.reserve(frames * 4);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    double l, r;
    if (loud) {
      l = r = std::sin(kTwoPi * 220 * t) >= 0 ? 1.0 : -1.0;
    } else {
      // Chirps: the phase grows with t squared, so no stretch repeats.
      l = 0.45 * std::sin(kTwoPi * (200 * t + 900 * t * t / seconds)) + 0.2 * std::sin(kTwoPi * 3 * t);
      r = 0.45 * std::sin(kTwoPi * (350 * t + 450 * t * t / seconds)) * (0.6 + 0.4 * std::sin(kTwoPi * 0.37 * t));
    }
    put16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(l * 32767))));
    put16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(r * 32767))));
  }
  const std::string wav = path + ".wav";
  test::writeFile(wav, wavFile(data, 2, rate));
  test::runCommand("oggenc -Q -q 0 --serial " + std::to_string(serial) + " -o '" + path + "' '" + wav + "'");
  test::runCommand("rm -f '" + wav + "'");
}

// The whole stream decoded from the start, as the game's decoder reads it.
inline std::vector<std::int16_t> decodeAll(const std::string& path) {
  std::vector<std::int16_t> out;
  OggVorbis_File f;
  if (ov_fopen(path.c_str(), &f) != 0) return out;
  char buf[4096];
  int link = 0;
  for (;;) {
    const long n = ov_read(&f, buf, sizeof buf, 0, 2, 1, &link);
    if (n <= 0) break;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n) / 2);
    std::memcpy(out.data() + at, buf, static_cast<std::size_t>(n));
  }
  ov_clear(&f);
  return out;
}

// What the music must sound like: every sample x 0.8 (the single-precision
// value), truncated toward zero.
inline std::vector<std::int16_t> atMusicVolume(const std::vector<std::int16_t>& in) {
  std::vector<std::int16_t> out(in.size());
  const double v = 0.8f;
  for (std::size_t i = 0; i < in.size(); ++i) out[i] = static_cast<std::int16_t>(static_cast<double>(in[i]) * v);
  return out;
}

inline std::vector<std::int16_t> asSamples(const Bytes& bytes) {
  std::vector<std::int16_t> out(bytes.size() / 2);
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

// Frames (stereo sample pairs) of `a` from frame `at` that equal `b` from frame `from`.
inline std::size_t matching(const std::vector<std::int16_t>& a, std::size_t at, const std::vector<std::int16_t>& b,
                            std::size_t from) {
  std::size_t n = 0;
  while (2 * (at + n) + 1 < a.size() && 2 * (from + n) + 1 < b.size() && a[2 * (at + n)] == b[2 * (from + n)] &&
         a[2 * (at + n) + 1] == b[2 * (from + n) + 1]) {
    ++n;
  }
  return n;
}

inline std::size_t frameAt(double seconds) { return static_cast<std::size_t>(seconds * 44100); }

// Follows the played output through a chain of stretches of the file. Each
// stretch must start within one frame of its time in the file and run for
// its length within one frame; the last one may end with the output.
inline void expectStretches(const std::vector<std::int16_t>& out, const std::vector<std::int16_t>& ref,
                            const std::vector<std::pair<double, double>>& stretches) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    SCOPED_TRACE("stretch " + std::to_string(i) + " from " + std::to_string(stretches[i].first) + " s");
    const std::size_t ideal = frameAt(stretches[i].first);
    std::size_t best = 0, bestFrom = 0;
    for (std::size_t from = ideal > 1 ? ideal - 1 : 0; from <= ideal + 1; ++from) {
      const std::size_t n = matching(out, at, ref, from);
      if (n > best) best = n, bestFrom = from;
    }
    ASSERT_GT(best, 0u) << "at output frame " << at;
    EXPECT_NEAR(static_cast<double>(bestFrom), static_cast<double>(ideal), 1.0);
    if (i + 1 < stretches.size()) {
      EXPECT_NEAR(static_cast<double>(best), stretches[i].second * 44100, 1.0);
    } else {
      EXPECT_EQ(at + best, out.size() / 2) << "the output ends inside the last stretch";
    }
    at += best;
  }
}

}  // namespace audiotest
