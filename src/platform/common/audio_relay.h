// The one place where the game's sound reaches a sound device. A device
// that stops taking samples (a stalled sound server, a headset gone, a pipe
// nobody reads) can hold any call into it for as long as it likes; so the
// game's thread never calls it. The relay answers the calls of audio.h at
// once from what it knows, and hands the device work to its own thread
// through a bounded queue (audio_commands.h). A stuck device costs sound and
// nothing else: the frames, the keys, the saves and the close go on.
//
// What the game asks is answered from the relay thread's last look at the
// device (it looks every few milliseconds while anything plays), so it lags
// the device by that much: a write holds its slot until the device has
// played it, and the bytes played lag by a look. When the device stops
// taking samples (a call into it lasting over a second, noticed at the
// game's next call; or streams that stand still for a second while they
// should play), one line on stderr says so, and another when it takes them
// again. An effect that waited over a
// few tenths of a second to reach the device is dropped, not played late.
//
// A platform whose streams go through a relay defines the functions of
// audio.h by handing them to its one relay; the stream type of audio.h is
// then the relay's (defined in audio_relay.cpp).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio.h"
#include "platform/common/audio_device.h"

namespace platform {

enum class RelayThread {
  Own,       // the device is driven on a thread of the relay's
  Callers,   // on the caller's thread, at each call: for a device that never waits (the browser's)
};

struct RelayShared;

class AudioRelay {
 public:
  // The device is opened with the first stream and closed with the last;
  // an opener that finds none is not asked again, and every stream then
  // plays nothing.
  AudioRelay(AudioDeviceOpener opener, RelayThread thread);
  // Gives the relay's thread a moment to close the device; a thread held
  // by a stuck device is left behind.
  ~AudioRelay();
  AudioRelay(const AudioRelay&) = delete;
  AudioRelay& operator=(const AudioRelay&) = delete;

  // The calls of audio.h, with its contracts, except that a stream opens
  // whenever the format and the slots can be played: without a device it
  // plays nothing (its writes are given back unplayed, it counts no bytes).
  // A write is also refused while the device lags so far behind that the
  // queue is full.
  AudioStream* open(const PcmFormat& format, int slots, AudioKind kind);
  bool write(AudioStream* stream, int slot, const std::uint8_t* data, std::uint32_t length);
  bool held(AudioStream* stream, int slot);
  std::uint32_t bytesPlayed(AudioStream* stream);
  void reset(AudioStream* stream);
  void close(AudioStream* stream);
  void setMuted(bool muted);
  void setVolumes(float music, float effects);
  void setPaused(bool paused);

 private:
  // Hands controls_ to the device.
  void changeControls();
  // Hands the device work on: wakes the relay's thread, or does it now.
  void handOn();
  // Before an answer: on the caller's thread, the device's news first; and
  // the line on stderr once a device call has lasted too long.
  void beforeAnswer();

  std::shared_ptr<RelayShared> shared_;
  RelayThread thread_;
  std::uint32_t nextStream_ = 1;
  AudioControls controls_;  // as the game last set them
};

}  // namespace platform
