// The streams on a real OpenAL whose device stops taking samples (a pipe
// nobody reads, stuck_pipe.h): no call waits on it, what the game asks
// meanwhile stays in bounds, and once the pipe is read again everything
// plays as before.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_files.h"
#include "desktop/stuck_pipe.h"
#include "platform/audio.h"

namespace {

const platform::PcmFormat kMono16{1, 1, 44100, 88200, 2, 16, 0};
const platform::PcmFormat kStereo16{1, 2, 44100, 176400, 4, 16, 0};

constexpr const char* kStopped = "morvandel: the sound device stopped taking samples";
constexpr const char* kAgain = "morvandel: the sound device takes samples again";

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string readText(const std::string& path) {
  const std::vector<unsigned char> bytes = test::readFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// Polls `condition` every 10 ms for up to `seconds`.
bool waitFor(const std::function<bool()>& condition, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The child process of the test below, its stderr in folder/stderr.txt: it
// runs before the tests are even listed and ends the process with its
// verdict. Its ceilings are for a machine at its busiest.
int runOnStuckDevice(const std::string& folder) {
  int failures = 0;
  auto check = [&failures](bool ok, const char* what) {
    if (!ok) {
      std::printf("child: %s\n", what);
      std::fflush(stdout);
      ++failures;
    }
  };
  // Held (and, from the middle on, read) until the process ends: a pipe
  // with no reader left would end it.
  test::StuckPipe& pipe = *new test::StuckPipe(folder);
  if (!pipe.ok()) {
    std::printf("child: no pipe\n");
    return 1;
  }
  // Read when the device first opens.
  setenv("ALSOFT_DRIVERS", "alsa", 1);
  setenv("ALSOFT_CONF", pipe.openAlConfig().c_str(), 1);
  setenv("ALSA_CONFIG_PATH", pipe.alsaConfigPath().c_str(), 1);
  const std::string errors = folder + "/stderr.txt";
  auto said = [&errors](const char* line, std::size_t times) {
    return occurrences(readText(errors), line) >= times;
  };

  const audiotest::Bytes tone = audiotest::tone(0.3, 440);
  const auto toneBytes = static_cast<std::uint32_t>(tone.size());
  audiotest::Bytes long_tone;
  for (int i = 0; i < 20; ++i) audiotest::append(long_tone, tone);
  platform::AudioStreamPtr music(platform::openAudioStream(kStereo16, 2, platform::AudioKind::Music));
  std::vector<platform::AudioStreamPtr> voices;
  for (int i = 0; i < 4; ++i) voices.emplace_back(platform::openAudioStream(kMono16, 1));
  check(music && voices.back(), "the streams did not open");
  if (failures) return 1;
  platform::writeAudioBuffer(music.get(), 0, long_tone.data(), static_cast<std::uint32_t>(long_tone.size()));
  // Noticed at a call, as the game makes one at every tick of a run.
  check(waitFor(
            [&] {
              platform::audioBytesPlayed(music.get());
              return said(kStopped, 1);
            },
            60),
        "no line said the device stopped taking samples");

  // Stuck: whatever the game asks returns, however much it asks, and the
  // streams it keeps open, resets and reopens stay in bounds.
  for (int i = 0; i < 3000; ++i) {
    platform::AudioStream* voice = voices[static_cast<std::size_t>(i % 4)].get();
    platform::writeAudioBuffer(voice, 0, tone.data(), toneBytes);
    platform::audioBufferHeld(voice, 0);
    platform::audioBytesPlayed(music.get());
    if (i % 7 == 0) {
      platform::resetAudioStream(music.get());
      platform::writeAudioBuffer(music.get(), 0, long_tone.data(), static_cast<std::uint32_t>(long_tone.size()));
      platform::writeAudioBuffer(music.get(), 1, tone.data(), toneBytes);
    }
    if (i % 11 == 0) {
      music.reset(platform::openAudioStream(kStereo16, 2, platform::AudioKind::Music));
      voices[static_cast<std::size_t>(i % 4)].reset(platform::openAudioStream(kMono16, 1));
    }
    platform::setAudioMuted(i % 2 == 1);
    platform::setAudioPaused(i % 3 == 1);
    platform::setAudioVolumes(0.5f, 0.5f);
  }
  platform::setAudioMuted(false);
  platform::setAudioPaused(false);
  platform::setAudioVolumes(1, 1);
  check(music && voices[0] && voices[3], "a stream did not open while the device was stuck");
  check(occurrences(readText(errors), kStopped) == 1, "the stall was told more than once");

  // The pipe is read again: the device takes samples, the stall's work is
  // done or dropped, and every stream plays whole.
  pipe.startReading();
  check(waitFor([&] { return said(kAgain, 1); }, 60), "no line said the device takes samples again");
  platform::resetAudioStream(music.get());
  std::vector<platform::AudioStreamPtr> fresh;
  for (int i = 0; i < 20; ++i) fresh.emplace_back(platform::openAudioStream(kMono16, 1));
  std::vector<platform::AudioStream*> all{music.get()};
  for (const auto& voice : voices) all.push_back(voice.get());
  for (const auto& voice : fresh) all.push_back(voice.get());
  // An effect that reaches the device late is dropped, not played: on a
  // busy machine a tone may take a few writes to be heard whole.
  auto playsWhole = [&](platform::AudioStream* stream) {
    for (int attempt = 0; attempt < 20; ++attempt) {
      if (!waitFor([&] { return !platform::audioBufferHeld(stream, 0); }, 60)) return false;
      if (attempt > 0 && platform::audioBytesPlayed(stream) == toneBytes) return true;
      platform::resetAudioStream(stream);
      if (!platform::writeAudioBuffer(stream, 0, tone.data(), toneBytes)) return false;
    }
    return false;
  };
  for (platform::AudioStream* stream : all) check(playsWhole(stream), "a stream did not play a tone whole");
  check(pipe.loudSamples() > 0, "nothing was heard");
  // (A device just back may falter again on a busy machine: each time is
  // said, and so is each return.)
  check(waitFor(
            [&] {
              const std::string text = readText(errors);
              return occurrences(text, kAgain) == occurrences(text, kStopped);
            },
            60),
        "the device was left said to be stuck");
  if (failures == 0) std::printf("child: stuck, never waited on, and back\n");
  std::fflush(stdout);
  // The end of the program closes the device while the pipe is still read.
  return failures == 0 ? 0 : 1;
}

const struct StuckChild {
  StuckChild() {
    if (const char* folder = std::getenv("MORVANDEL_STUCK_AUDIO_CHILD")) std::exit(runOnStuckDevice(folder));
  }
} stuckChild;

TEST(StuckOpenAl, NoCallWaitsOnADeviceThatStopsTakingSamplesAndItPlaysAgainAfter) {
  test::TempDir dir;
  // The ceiling only turns a call that waits for ever into a failure.
  const int status = test::runCommand("MORVANDEL_STUCK_AUDIO_CHILD='" + dir.path() + "' timeout 600 /proc/" +
                                      std::to_string(getpid()) + "/exe >'" + dir.file("stdout.txt") + "' 2>'" +
                                      dir.file("stderr.txt") + "'");
  const std::string out = readText(dir.file("stdout.txt")) + readText(dir.file("stderr.txt"));
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("child: stuck, never waited on, and back"), std::string::npos) << out;
}

}  // namespace
