// The relay thread's side of the audio relay (audio_relay.h): the device,
// opened with the first stream and closed with the last, the streams on it,
// and what the game's thread is told of them (audio_stream_status.h). Used on
// one thread alone; every call may wait on the device.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>

#include "platform/common/audio_commands.h"
#include "platform/common/audio_device.h"
#include "platform/common/audio_stream_status.h"

namespace platform {

// A device call this long, or a stream with buffers out that plays nothing
// this long: the device has stopped taking samples.
constexpr std::chrono::steady_clock::duration kDeviceStallTime = std::chrono::seconds(1);

class DeviceDriver {
 public:
  // An opener that finds no device is not asked again: every stream then
  // plays nothing, its writes given back at once.
  explicit DeviceDriver(AudioDeviceOpener opener) : opener_(opener) {}

  // For the device now and any opened later.
  void apply(const AudioControls& controls);
  // Does what the game asked. An effect's write that waited too long to get
  // here is given back unplayed: it would no longer go with what made it.
  void run(AudioCommand& command);

  // What a look at the streams saw.
  struct Seen {
    bool played = false;      // a stream played on since the last look
    bool stoodStill = false;  // a stream with buffers out played nothing for kDeviceStallTime (not paused)
  };
  // Gives back what the streams have played and tells the bytes played.
  Seen look();
  // A stream holds a buffer: the next look should come soon.
  bool buffersOut() const;
  // Closes every stream, then the device.
  void closeAll();

 private:
  using Clock = std::chrono::steady_clock;

  struct Record {
    std::unique_ptr<DeviceStream> stream;  // null: plays nothing
    std::shared_ptr<StreamStatus> status;
    AudioKind kind = AudioKind::Effect;
    std::array<std::uint64_t, kMaxAudioSlots> out{};  // per slot: the write the device holds, 0 for none
    std::uint32_t lastBytes = 0;                      // bytes played at the last look
    Clock::time_point lastMoved;                      // when those last changed, or it was last given work

    bool anyOut() const;
  };

  void open(AudioCommand& command);
  void write(Record& record, const AudioCommand& command);
  static void giveBack(Record& record, std::size_t slot);

  AudioDeviceOpener opener_;
  std::unique_ptr<AudioDevice> device_;
  bool noDevice_ = false;  // the opener found none
  AudioControls controls_;
  std::map<std::uint32_t, Record> records_;  // by stream number
};

}  // namespace platform
