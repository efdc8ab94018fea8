// Desktop audio on OpenAL Soft. A stream is one source with a buffer per slot,
// queued in the order written (an effect voice has one slot, the music two);
// OpenAL mixes the sources. The device opens with the first stream and closes
// with the last; when it cannot be opened every stream is null and the game
// runs silently. The browser's OpenAL (on Web Audio) runs the same code.
#include <AL/al.h>
#include <AL/alc.h>

#include <deque>
#include <memory>
#include <vector>

#include "platform/audio.h"

namespace platform {
namespace {

struct Device {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  int streams = 0;
  bool failed = false;  // tried once and found no device: stay silent
};

Device& device() {
  static Device d;
  return d;
}

// What the player asked for, kept across the device's openings.
struct Controls {
  bool muted = false;
  bool paused = false;
  float musicGain = 1;   // share of full volume
  float effectsGain = 1;
};

Controls& controls() {
  static Controls c;
  return c;
}

// Mute is the listener's gain: every source keeps playing, unheard.
void applyMute() { alListenerf(AL_GAIN, controls().muted ? 0.0f : 1.0f); }

// Pausing the device stops its mixing, so every source stands where it is,
// its byte offset with it. Without the extension sounds play on. (Its
// function type is spelled here: the browser's OpenAL has no alext.h.)
using DevicePauseCall = void (*)(ALCdevice*);
void applyPause() {
  ALCdevice* dev = device().device;
  if (!dev || !alcIsExtensionPresent(dev, "ALC_SOFT_pause_device")) return;
  const char* name = controls().paused ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT";
  auto call = reinterpret_cast<DevicePauseCall>(alcGetProcAddress(dev, name));
  if (call) call(dev);
}

// The voices the game plays at most (28 effect voices and the music) with
// room to spare, and no effect sends, which it never uses: the mixer keeps
// state for every voice it may play, 8 MB by default.
// (ALC_MAX_AUXILIARY_SENDS is the EFX extension's attribute, whose header
// not every OpenAL ships, the browser's among them.)
// The browser's OpenAL refuses a context asked for with an attribute it does
// not know, this one among them: there the list stops before it.
#ifdef __EMSCRIPTEN__
constexpr ALCint kContextAttributes[] = {ALC_MONO_SOURCES, 32, ALC_STEREO_SOURCES, 4, 0};
#else
constexpr ALCint kMaxAuxiliarySends = 0x20003;
constexpr ALCint kContextAttributes[] = {ALC_MONO_SOURCES, 32, ALC_STEREO_SOURCES, 4, kMaxAuxiliarySends, 0, 0};
#endif

bool acquireDevice() {
  Device& d = device();
  if (d.context) {
    ++d.streams;
    return true;
  }
  if (d.failed) return false;
  d.device = alcOpenDevice(nullptr);
  if (d.device) d.context = alcCreateContext(d.device, kContextAttributes);
  if (!d.context || !alcMakeContextCurrent(d.context)) {
    if (d.context) alcDestroyContext(d.context);
    if (d.device) alcCloseDevice(d.device);
    d = Device{};
    d.failed = true;
    return false;
  }
  d.streams = 1;
  applyMute();
  if (controls().paused) applyPause();
  return true;
}

void releaseDevice() {
  Device& d = device();
  if (--d.streams > 0) return;
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(d.context);
  alcCloseDevice(d.device);
  d.context = nullptr;
  d.device = nullptr;
  d.streams = 0;
}

ALenum alFormat(const PcmFormat& f) {
  if (f.formatTag != 1 || f.samplesPerSec == 0) return 0;
  if (f.channels == 1 && f.bitsPerSample == 8) return AL_FORMAT_MONO8;
  if (f.channels == 1 && f.bitsPerSample == 16) return AL_FORMAT_MONO16;
  if (f.channels == 2 && f.bitsPerSample == 8) return AL_FORMAT_STEREO8;
  if (f.channels == 2 && f.bitsPerSample == 16) return AL_FORMAT_STEREO16;
  return 0;
}

// The open streams, for a change of volume.
std::vector<AudioStream*>& openStreams() {
  static std::vector<AudioStream*> open;
  return open;
}

}  // namespace

class AudioStream {
 public:
  AudioKind kind = AudioKind::Effect;
  ALuint source = 0;
  std::vector<ALuint> buffers;
  std::vector<std::uint32_t> lengths;  // bytes last given to each slot
  std::vector<bool> queued;
  std::deque<int> order;               // queued slots, head first
  std::uint32_t unqueuedBytes = 0;     // bytes of buffers played and taken back
  ALenum format = 0;
  ALsizei rate = 0;
  std::uint32_t frameBytes = 0;

  ALint state() const {
    ALint s = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &s);
    return s;
  }

  void unqueueHead(ALint count) {
    for (ALint i = 0; i < count && !order.empty(); ++i) {
      ALuint id = 0;
      alSourceUnqueueBuffers(source, 1, &id);
      const int slot = order.front();
      order.pop_front();
      queued[static_cast<std::size_t>(slot)] = false;
      unqueuedBytes += lengths[static_cast<std::size_t>(slot)];
    }
  }

  // Takes back the buffers the source has finished.
  void reclaim() {
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    unqueueHead(processed);
  }
};

namespace {

void applyVolume(const AudioStream& stream) {
  const Controls& c = controls();
  alSourcef(stream.source, AL_GAIN, stream.kind == AudioKind::Music ? c.musicGain : c.effectsGain);
}

}  // namespace

AudioStream* openAudioStream(const PcmFormat& format, int slots, AudioKind kind) {
  const ALenum alf = alFormat(format);
  if (alf == 0 || slots < 1 || slots > 8) return nullptr;
  if (!acquireDevice()) return nullptr;
  auto stream = std::make_unique<AudioStream>();
  alGetError();
  alGenSources(1, &stream->source);
  stream->buffers.assign(static_cast<std::size_t>(slots), 0);
  alGenBuffers(slots, stream->buffers.data());
  if (alGetError() != AL_NO_ERROR) {
    // Out of sources or buffers: this stream stays silent.
    alDeleteBuffers(slots, stream->buffers.data());
    alDeleteSources(1, &stream->source);
    releaseDevice();
    return nullptr;
  }
  stream->lengths.assign(static_cast<std::size_t>(slots), 0);
  stream->queued.assign(static_cast<std::size_t>(slots), false);
  stream->format = alf;
  stream->rate = static_cast<ALsizei>(format.samplesPerSec);
  stream->frameBytes = format.channels * (format.bitsPerSample / 8u);
  stream->kind = kind;
  applyVolume(*stream);
  openStreams().push_back(stream.get());
  return stream.release();
}

bool writeAudioBuffer(AudioStream* stream, int slot, const std::uint8_t* data, std::uint32_t length) {
  if (!stream || slot < 0 || static_cast<std::size_t>(slot) >= stream->buffers.size()) return false;
  stream->reclaim();
  const auto s = static_cast<std::size_t>(slot);
  if (stream->queued[s]) return false;
  const std::uint32_t whole = length - length % stream->frameBytes;
  if (whole == 0) return true;
  alBufferData(stream->buffers[s], stream->format, data, static_cast<ALsizei>(whole), stream->rate);
  alSourceQueueBuffers(stream->source, 1, &stream->buffers[s]);
  stream->queued[s] = true;
  stream->lengths[s] = whole;
  stream->order.push_back(slot);
  const ALint state = stream->state();
  if (state == AL_PLAYING) return true;
  if (state == AL_STOPPED) {
    // It ran dry: everything before the new buffer has played; take it back
    // so that playing starts with the new one.
    stream->unqueueHead(static_cast<ALint>(stream->order.size()) - 1);
  }
  alSourcePlay(stream->source);
  return true;
}

bool audioBufferHeld(AudioStream* stream, int slot) {
  if (!stream || slot < 0 || static_cast<std::size_t>(slot) >= stream->buffers.size()) return false;
  stream->reclaim();
  return stream->queued[static_cast<std::size_t>(slot)];
}

std::uint32_t audioBytesPlayed(AudioStream* stream) {
  if (!stream) return 0;
  stream->reclaim();
  const ALint state = stream->state();
  ALint offset = 0;
  // The offset counts from the head of the queue, which reclaim() has just
  // moved past every finished buffer.
  if (state == AL_PLAYING || state == AL_PAUSED) alGetSourcei(stream->source, AL_BYTE_OFFSET, &offset);
  return stream->unqueuedBytes + static_cast<std::uint32_t>(offset > 0 ? offset : 0);
}

void resetAudioStream(AudioStream* stream) {
  if (!stream) return;
  alSourceStop(stream->source);
  alSourcei(stream->source, AL_BUFFER, 0);
  stream->order.clear();
  stream->queued.assign(stream->queued.size(), false);
  stream->unqueuedBytes = 0;
}

void closeAudioStream(AudioStream* stream) {
  if (!stream) return;
  auto& open = openStreams();
  for (auto it = open.begin(); it != open.end(); ++it) {
    if (*it == stream) {
      open.erase(it);
      break;
    }
  }
  alSourceStop(stream->source);
  alSourcei(stream->source, AL_BUFFER, 0);
  alDeleteSources(1, &stream->source);
  alDeleteBuffers(static_cast<ALsizei>(stream->buffers.size()), stream->buffers.data());
  delete stream;
  releaseDevice();
}

void setAudioMuted(bool muted) {
  controls().muted = muted;
  if (device().context) applyMute();
}

void setAudioVolumes(float music, float effects) {
  controls().musicGain = music;
  controls().effectsGain = effects;
  for (const AudioStream* stream : openStreams()) applyVolume(*stream);
}

void setAudioPaused(bool paused) {
  if (controls().paused == paused) return;
  controls().paused = paused;
  applyPause();
}

}  // namespace platform
