// What a sound device offers the audio relay (audio_relay.h): output
// streams of play-once buffers and the settings every stream shares. A
// device is made, used and destroyed on the relay's thread alone, and any
// of its calls may wait on the sound hardware for as long as it likes.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio.h"

namespace platform {

// What the player asked for, for every stream at once.
struct AudioControls {
  bool muted = false;   // every stream plays on, unheard
  bool paused = false;  // nothing plays, the bytes played stand still
  float music = 1;      // the music's share of full volume, 0 to 1
  float effects = 1;    // the effects' share of full volume, 0 to 1
};

// One output stream on the device.
class DeviceStream {
 public:
  virtual ~DeviceStream() = default;  // stops it at once and releases it
  // Queues `length` bytes (whole frames, at least one) into `slot` behind
  // everything written before; false, and nothing changes, while the stream
  // still holds that slot.
  virtual bool write(int slot, const std::uint8_t* data, std::uint32_t length) = 0;
  // True from a write of `slot` until the stream has played it once.
  virtual bool held(int slot) = 0;
  // Bytes played since it was opened or last reset; wraps at 2^32.
  virtual std::uint32_t bytesPlayed() = 0;
  // Stops at once and gives back every buffer; the count starts from 0.
  virtual void reset() = 0;
};

class AudioDevice {
 public:
  // Closes the device; its streams are all destroyed before.
  virtual ~AudioDevice() = default;
  // A stream of `slots` slots (1 to 8) of a playable format (mono or
  // stereo, 8- or 16-bit integer PCM); null when the device has no room for
  // one. It plays under the controls last applied.
  virtual std::unique_ptr<DeviceStream> openStream(const PcmFormat& format, int slots, AudioKind kind) = 0;
  virtual void apply(const AudioControls& controls) = 0;
};

// Opens the device; null when there is none.
using AudioDeviceOpener = std::unique_ptr<AudioDevice> (*)();

}  // namespace platform
