// Audio streams on waveOut: one output device handle per stream, one wave
// header per buffer slot. Progress is the device's own byte position.
// waveOut is called by the audio relay alone (audio_relay.h), on a thread
// of its own: a device that stops taking samples holds waveOut's calls,
// never the game.
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio.h"
#include "platform/common/audio_relay.h"

namespace platform {
namespace {

class WaveOutDevice;

class WaveOutStream final : public DeviceStream {
 public:
  WaveOutStream(WaveOutDevice& owner, HWAVEOUT device, int slots, std::uint16_t blockAlign, AudioKind kind)
      : owner_(owner), device_(device), kind_(kind), blockAlign_(blockAlign), slots_(static_cast<std::size_t>(slots)) {}
  ~WaveOutStream() override;
  WaveOutStream(const WaveOutStream&) = delete;
  WaveOutStream& operator=(const WaveOutStream&) = delete;

  HWAVEOUT device() const { return device_; }
  AudioKind kind() const { return kind_; }

  bool held(int index) override {
    Slot& slot = slots_[static_cast<std::size_t>(index)];
    if (slot.prepared && (slot.header.dwFlags & WHDR_DONE)) unprepare(slot);
    return slot.prepared;
  }

  bool write(int index, const std::uint8_t* data, std::uint32_t length) override {
    if (held(index)) return false;
    Slot& slot = slots_[static_cast<std::size_t>(index)];
    const std::uint32_t whole = blockAlign_ ? length - length % blockAlign_ : length;
    slot.bytes.assign(data, data + whole);
    if (whole == 0) return true;
    slot.header = WAVEHDR{};
    slot.header.lpData = reinterpret_cast<LPSTR>(slot.bytes.data());
    slot.header.dwBufferLength = whole;
    if (waveOutPrepareHeader(device_, &slot.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return false;
    slot.prepared = true;
    if (waveOutWrite(device_, &slot.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
      unprepare(slot);
      return false;
    }
    return true;
  }

  std::uint32_t bytesPlayed() override {
    MMTIME time{};
    time.wType = TIME_BYTES;
    if (waveOutGetPosition(device_, &time, sizeof(time)) != MMSYSERR_NOERROR || time.wType != TIME_BYTES) return 0;
    return time.u.cb;
  }

  // waveOutReset also sets the position back to 0.
  void reset() override;

 private:
  // One buffer slot: its header and the bytes it plays.
  struct Slot {
    WAVEHDR header{};                 // points into `bytes` while prepared
    std::vector<std::uint8_t> bytes;  // PCM of the stream's format, whole frames
    bool prepared = false;            // written and not yet given back
  };

  void unprepare(Slot& slot) {
    if (!slot.prepared) return;
    waveOutUnprepareHeader(device_, &slot.header, sizeof(WAVEHDR));
    slot.prepared = false;
  }

  WaveOutDevice& owner_;
  HWAVEOUT device_;           // the stream's own output device handle
  AudioKind kind_;
  std::uint16_t blockAlign_;  // bytes per frame
  std::vector<Slot> slots_;
};

// Every stream is a device of its own: what they share is the controls.
class WaveOutDevice final : public AudioDevice {
 public:
  std::unique_ptr<DeviceStream> openStream(const PcmFormat& format, int slots, AudioKind kind) override {
    WAVEFORMATEX wave{};
    wave.wFormatTag = WAVE_FORMAT_PCM;
    wave.nChannels = format.channels;
    wave.nSamplesPerSec = format.samplesPerSec;
    wave.wBitsPerSample = format.bitsPerSample;
    // The device derives these; a file's own values may be wrong.
    wave.nBlockAlign = static_cast<WORD>(format.channels * format.bitsPerSample / 8);
    wave.nAvgBytesPerSec = wave.nSamplesPerSec * wave.nBlockAlign;
    HWAVEOUT device = nullptr;
    if (waveOutOpen(&device, WAVE_MAPPER, &wave, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) return nullptr;
    auto stream = std::make_unique<WaveOutStream>(*this, device, slots, wave.nBlockAlign, kind);
    open_.push_back(stream.get());
    applyVolume(*stream);
    if (controls_.paused) waveOutPause(device);
    return stream;
  }

  void apply(const AudioControls& controls) override {
    const bool pausing = controls.paused != controls_.paused;
    controls_ = controls;
    for (WaveOutStream* stream : open_) {
      applyVolume(*stream);
      if (!pausing) continue;
      if (controls_.paused) {
        waveOutPause(stream->device());
      } else {
        waveOutRestart(stream->device());
      }
    }
  }

  bool paused() const { return controls_.paused; }
  void forget(const WaveOutStream* stream) { open_.erase(std::remove(open_.begin(), open_.end(), stream), open_.end()); }

 private:
  void applyVolume(const WaveOutStream& stream) const {
    const float share = controls_.muted ? 0.0f : stream.kind() == AudioKind::Music ? controls_.music : controls_.effects;
    // Both channels: the low word left, the high word right.
    const DWORD channel =
        static_cast<DWORD>(std::lround(static_cast<double>(std::clamp(share, 0.0f, 1.0f)) * 0xFFFF));
    waveOutSetVolume(stream.device(), channel | channel << 16);
  }

  AudioControls controls_;
  std::vector<WaveOutStream*> open_;  // the streams open now
};

WaveOutStream::~WaveOutStream() {
  owner_.forget(this);
  waveOutReset(device_);
  for (Slot& slot : slots_) unprepare(slot);
  waveOutClose(device_);
}

void WaveOutStream::reset() {
  waveOutReset(device_);
  for (Slot& slot : slots_) unprepare(slot);
  if (owner_.paused()) waveOutPause(device_);
}

std::unique_ptr<AudioDevice> openDevice() { return std::make_unique<WaveOutDevice>(); }

AudioRelay& relay() {
  static AudioRelay r(openDevice, RelayThread::Own);
  return r;
}

}  // namespace

#include "platform/common/audio_relay_calls.h"

}  // namespace platform
