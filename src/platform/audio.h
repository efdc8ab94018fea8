// Audio output streams of the platform layer.
//
// A stream plays PCM of one format from play-once buffers, in the order they
// were written. The caller names each buffer by a slot number fixed when the
// stream is opened (an effect voice has one slot, the music two). The game
// measures progress only by asking how many bytes a stream has played.
//
// Opening fails (a null stream) when the format cannot be played, or where
// the platform knows at once that it plays nothing (the headless silent
// backend); every call below accepts a null stream and then does nothing, so
// a game without sound runs the same code silently. A stream on a device
// that is missing, or that stops taking samples, plays nothing and gives its
// buffers back unplayed or holds them until the device goes on.
// Everything is called on the game thread, and no call waits on the sound
// device (the desktop, Windows and browser streams go through the audio
// relay, platform/common/audio_relay.h).
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

// The PCM format record as a WAVE file's format chunk holds it (18 bytes).
struct PcmFormat {
  std::uint16_t formatTag = 0;       // 1 = integer PCM
  std::uint16_t channels = 0;
  std::uint32_t samplesPerSec = 0;
  std::uint32_t avgBytesPerSec = 0;
  std::uint16_t blockAlign = 0;      // bytes per frame (all channels)
  std::uint16_t bitsPerSample = 0;   // 8 or 16
  std::uint16_t extraSize = 0;
};

class AudioStream;

// What a stream plays, for the player's two volumes.
enum class AudioKind { Effect, Music };

// Opens an output stream with `slots` buffer slots (1 to 8). Returns null
// when the format is not 8- or 16-bit PCM, mono or stereo (and as above).
AudioStream* openAudioStream(const PcmFormat& format, int slots, AudioKind kind = AudioKind::Effect);

// Copies `length` bytes into buffer `slot` and queues it behind everything
// written before; a stream that had run dry starts playing again. Refused
// (false, nothing changes) while the stream still holds that slot from an
// earlier write, so a sounding buffer is never restarted. A trailing partial
// frame is not played.
bool writeAudioBuffer(AudioStream* stream, int slot, const std::uint8_t* data, std::uint32_t length);

// True from a write of `slot` until the stream has played that buffer once.
bool audioBufferHeld(AudioStream* stream, int slot);

// Bytes played since the stream was opened or last reset; wraps at 2^32.
std::uint32_t audioBytesPlayed(AudioStream* stream);

// Stops at once and gives back every buffer; the played count starts from 0.
void resetAudioStream(AudioStream* stream);

// Stops and releases the stream.
void closeAudioStream(AudioStream* stream);

// Every stream at once, whatever is open now or later. Muted: streams go on
// playing (and counting bytes played) at zero volume. Paused: nothing plays
// and the bytes played stand still, held buffers stay held; on resuming
// everything goes on from where it stood.
void setAudioMuted(bool muted);
// The music's and the effects' volumes, each a share of full volume from 0
// to 1, for every stream of that kind open now or later (mute still
// silences both).
void setAudioVolumes(float music, float effects);
void setAudioPaused(bool paused);

struct AudioStreamCloser {
  void operator()(AudioStream* stream) const { closeAudioStream(stream); }
};
using AudioStreamPtr = std::unique_ptr<AudioStream, AudioStreamCloser>;

}  // namespace platform
