// Desktop audio on OpenAL Soft. A stream is one source with a buffer per slot,
// queued in the order written (an effect voice has one slot, the music two);
// OpenAL mixes the sources. The device opens with the first stream and closes
// with the last; when it cannot be opened every stream stays silent. OpenAL
// is called by the audio relay alone (audio_relay.h), on a thread of its own:
// a device that stops taking samples holds OpenAL's calls, never the game.
// The browser's OpenAL (on Web Audio) runs the same code, called at once on
// the page's one thread (Web Audio never waits).
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/common/audio_relay.h"

namespace platform {
namespace {

// Mute is the listener's gain: every source keeps playing, unheard.
void applyMute(bool muted) { alListenerf(AL_GAIN, muted ? 0.0f : 1.0f); }

// Pausing the device stops its mixing, so every source stands where it is,
// its byte offset with it. Without the extension sounds play on. (Its
// function type is spelled here: the browser's OpenAL has no alext.h.)
using DevicePauseCall = void (*)(ALCdevice*);
void applyPause(ALCdevice* dev, bool paused) {
  if (!alcIsExtensionPresent(dev, "ALC_SOFT_pause_device")) return;
  const char* name = paused ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT";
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

ALenum alFormat(const PcmFormat& f) {
  if (f.channels == 1 && f.bitsPerSample == 8) return AL_FORMAT_MONO8;
  if (f.channels == 1 && f.bitsPerSample == 16) return AL_FORMAT_MONO16;
  if (f.channels == 2 && f.bitsPerSample == 8) return AL_FORMAT_STEREO8;
  return AL_FORMAT_STEREO16;
}

class OpenAlStream;

// The device with its context, current on the thread that made it.
class OpenAlDevice final : public AudioDevice {
 public:
  OpenAlDevice(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}
  ~OpenAlDevice() override {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }
  OpenAlDevice(const OpenAlDevice&) = delete;
  OpenAlDevice& operator=(const OpenAlDevice&) = delete;

  std::unique_ptr<DeviceStream> openStream(const PcmFormat& format, int slots, AudioKind kind) override;
  void apply(const AudioControls& controls) override;

  float gainOf(AudioKind kind) const { return kind == AudioKind::Music ? controls_.music : controls_.effects; }
  void forget(const OpenAlStream* stream) { streams_.erase(std::remove(streams_.begin(), streams_.end(), stream), streams_.end()); }

 private:
  ALCdevice* device_;
  ALCcontext* context_;
  AudioControls controls_;
  bool paused_ = false;                 // the device's mixing stopped
  std::vector<OpenAlStream*> streams_;  // the open streams, for a change of volume
};

class OpenAlStream final : public DeviceStream {
 public:
  OpenAlStream(OpenAlDevice& device, ALuint source, std::vector<ALuint> buffers, const PcmFormat& format,
               AudioKind kind)
      : device_(device),
        kind_(kind),
        source_(source),
        buffers_(std::move(buffers)),
        lengths_(buffers_.size(), 0),
        queued_(buffers_.size(), false),
        format_(alFormat(format)),
        rate_(static_cast<ALsizei>(format.samplesPerSec)) {
    applyVolume();
  }
  ~OpenAlStream() override {
    device_.forget(this);
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
    alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
  }
  OpenAlStream(const OpenAlStream&) = delete;
  OpenAlStream& operator=(const OpenAlStream&) = delete;

  void applyVolume() { alSourcef(source_, AL_GAIN, device_.gainOf(kind_)); }

  bool write(int slot, const std::uint8_t* data, std::uint32_t length) override {
    reclaim();
    const auto s = static_cast<std::size_t>(slot);
    if (queued_[s]) return false;
    alBufferData(buffers_[s], format_, data, static_cast<ALsizei>(length), rate_);
    alSourceQueueBuffers(source_, 1, &buffers_[s]);
    queued_[s] = true;
    lengths_[s] = length;
    order_.push_back(slot);
    const ALint now = state();
    if (now == AL_PLAYING) return true;
    if (now == AL_STOPPED) {
      // It ran dry: everything before the new buffer has played; take it back
      // so that playing starts with the new one.
      unqueueHead(static_cast<ALint>(order_.size()) - 1);
    }
    alSourcePlay(source_);
    return true;
  }

  bool held(int slot) override {
    reclaim();
    return queued_[static_cast<std::size_t>(slot)];
  }

  std::uint32_t bytesPlayed() override {
    reclaim();
    const ALint now = state();
    ALint offset = 0;
    // The offset counts from the head of the queue, which reclaim() has just
    // moved past every finished buffer.
    if (now == AL_PLAYING || now == AL_PAUSED) alGetSourcei(source_, AL_BYTE_OFFSET, &offset);
    return unqueuedBytes_ + static_cast<std::uint32_t>(offset > 0 ? offset : 0);
  }

  void reset() override {
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    order_.clear();
    queued_.assign(queued_.size(), false);
    unqueuedBytes_ = 0;
  }

 private:
  ALint state() const {
    ALint s = AL_INITIAL;
    alGetSourcei(source_, AL_SOURCE_STATE, &s);
    return s;
  }

  void unqueueHead(ALint count) {
    for (ALint i = 0; i < count && !order_.empty(); ++i) {
      ALuint id = 0;
      alSourceUnqueueBuffers(source_, 1, &id);
      const int slot = order_.front();
      order_.pop_front();
      queued_[static_cast<std::size_t>(slot)] = false;
      unqueuedBytes_ += lengths_[static_cast<std::size_t>(slot)];
    }
  }

  // Takes back the buffers the source has finished.
  void reclaim() {
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    unqueueHead(processed);
  }

  OpenAlDevice& device_;
  AudioKind kind_;
  ALuint source_;
  std::vector<ALuint> buffers_;        // one per slot
  std::vector<std::uint32_t> lengths_; // bytes last given to each slot
  std::vector<bool> queued_;
  std::deque<int> order_;              // queued slots, head first
  std::uint32_t unqueuedBytes_ = 0;    // bytes of buffers played and taken back
  ALenum format_;
  ALsizei rate_;
};

std::unique_ptr<DeviceStream> OpenAlDevice::openStream(const PcmFormat& format, int slots, AudioKind kind) {
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  std::vector<ALuint> buffers(static_cast<std::size_t>(slots), 0);
  alGenBuffers(slots, buffers.data());
  if (alGetError() != AL_NO_ERROR) {
    // Out of sources or buffers: this stream stays silent.
    alDeleteBuffers(slots, buffers.data());
    alDeleteSources(1, &source);
    return nullptr;
  }
  auto stream = std::make_unique<OpenAlStream>(*this, source, std::move(buffers), format, kind);
  streams_.push_back(stream.get());
  return stream;
}

void OpenAlDevice::apply(const AudioControls& controls) {
  controls_ = controls;
  applyMute(controls.muted);
  if (controls.paused != paused_) {
    paused_ = controls.paused;
    applyPause(device_, paused_);
  }
  for (OpenAlStream* stream : streams_) stream->applyVolume();
}

std::unique_ptr<AudioDevice> openDevice() {
  ALCdevice* device = alcOpenDevice(nullptr);
  ALCcontext* context = device ? alcCreateContext(device, kContextAttributes) : nullptr;
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    if (device) alcCloseDevice(device);
    return nullptr;
  }
  return std::make_unique<OpenAlDevice>(device, context);
}

#ifdef __EMSCRIPTEN__
constexpr RelayThread kRelayThread = RelayThread::Callers;
#else
constexpr RelayThread kRelayThread = RelayThread::Own;
#endif

AudioRelay& relay() {
  static AudioRelay r(openDevice, kRelayThread);
  return r;
}

}  // namespace

#include "platform/common/audio_relay_calls.h"

}  // namespace platform
