// What the audio relay's thread tells the game's thread about one stream,
// as it last looked (audio_relay.h): written there, read here, lock-free.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace platform {

constexpr int kMaxAudioSlots = 8;

// What the relay's thread tells the game's about one stream.
struct StreamStatus {
  std::atomic<std::uint32_t> bytesPlayed{0};  // as of the device's last look
  std::atomic<std::uint32_t> resetsDone{0};   // the resets the device has made, bytesPlayed counting from the last
  // Per slot: the number of the last write the device has played or dropped.
  std::array<std::atomic<std::uint64_t>, kMaxAudioSlots> givenBack{};
};

}  // namespace platform
