// A sound device that stops taking samples, for real: ALSA's default PCM
// writes into a named pipe that is held open and read only when a test says
// so (a file PCM on a null slave), and OpenAL plays through ALSA. While
// nobody reads, the pipe fills within half a second and every write into it
// waits, with OpenAL's mixer holding its lock, as a stalled sound server
// would.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "support/test_support.h"

namespace test {

class StuckPipe {
 public:
  // Makes the pipe, ALSA's configuration and OpenAL's (16-bit stereo at
  // 44100 Hz) in `folder`, and holds the pipe open without reading it.
  // `ok()` is false when the pipe cannot be made.
  explicit StuckPipe(const std::string& folder)
      : path_(folder + "/pcm.fifo"), config_(folder + "/asound.conf"), openAlConfig_(folder + "/openal.conf") {
    if (mkfifo(path_.c_str(), 0600) != 0) return;
    writeText(config_, "pcm.!default { type file; slave.pcm \"null\"; file \"" + path_ + "\"; format \"raw\" }\n");
    writeText(openAlConfig_, "[general]\nsample-type = int16\nchannels = stereo\nfrequency = 44100\n");
    // Read and write: opening never waits for a writer.
    fd_ = open(path_.c_str(), O_RDWR | O_CLOEXEC);
  }
  ~StuckPipe() {
    stopReading();
    if (fd_ >= 0) close(fd_);
  }
  StuckPipe(const StuckPipe&) = delete;
  StuckPipe& operator=(const StuckPipe&) = delete;

  bool ok() const { return fd_ >= 0; }
  // The environment ("NAME=value" words) that sends a program's OpenAL
  // into the pipe.
  std::string environment() const {
    return "ALSOFT_DRIVERS=alsa ALSOFT_CONF=" + openAlConfig_ + " ALSA_CONFIG_PATH=" + alsaConfigPath();
  }
  // ALSA's own configuration, then the pipe's.
  std::string alsaConfigPath() const { return "/usr/share/alsa/alsa.conf:" + config_; }
  std::string openAlConfig() const { return openAlConfig_; }

  // The device takes samples again: a thread reads the pipe empty as it
  // fills, counting the bytes and those that are not silence.
  void startReading() {
    if (reader_.joinable() || fd_ < 0) return;
    reading_ = true;
    reader_ = std::thread([this] {
      unsigned char buffer[65536];
      while (reading_) {
        pollfd in{fd_, POLLIN, 0};
        if (poll(&in, 1, 50) <= 0) continue;
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got <= 0) continue;
        std::uint64_t loud = 0;
        // 16-bit samples: a sample over 1000 or under -1000 is sound.
        for (ssize_t i = 0; i + 1 < got; i += 2) {
          const auto sample = static_cast<std::int16_t>(buffer[i] | buffer[i + 1] << 8);
          loud += sample > 1000 || sample < -1000;
        }
        bytesRead_ += static_cast<std::uint64_t>(got);
        loudSamples_ += loud;
      }
    });
  }
  // Stuck again: nobody reads.
  void stopReading() {
    reading_ = false;
    if (reader_.joinable()) reader_.join();
  }
  std::uint64_t bytesRead() const { return bytesRead_; }
  std::uint64_t loudSamples() const { return loudSamples_; }

 private:
  std::string path_;
  std::string config_;
  std::string openAlConfig_;
  int fd_ = -1;
  std::thread reader_;
  std::atomic<bool> reading_{false};
  std::atomic<std::uint64_t> bytesRead_{0};
  std::atomic<std::uint64_t> loudSamples_{0};
};

}  // namespace test
