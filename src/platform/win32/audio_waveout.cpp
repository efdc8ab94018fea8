// Audio streams on waveOut: one output device handle per stream, one wave
// header per buffer slot. Progress is the device's own byte position.
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio.h"

namespace platform {

class AudioStream {
 public:
  AudioStream(HWAVEOUT device, int slots, std::uint16_t blockAlign)
      : device_(device), blockAlign_(blockAlign), slots_(static_cast<std::size_t>(slots)) {}

  ~AudioStream() {
    waveOutReset(device_);
    for (Slot& slot : slots_) unprepare(slot);
    waveOutClose(device_);
  }
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;

  HWAVEOUT device() const { return device_; }
  int slotCount() const { return static_cast<int>(slots_.size()); }

  bool held(int index) {
    Slot& slot = slots_[static_cast<std::size_t>(index)];
    if (slot.prepared && (slot.header.dwFlags & WHDR_DONE)) unprepare(slot);
    return slot.prepared;
  }

  bool write(int index, const std::uint8_t* data, std::uint32_t length) {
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

  std::uint32_t played() const {
    MMTIME time{};
    time.wType = TIME_BYTES;
    if (waveOutGetPosition(device_, &time, sizeof(time)) != MMSYSERR_NOERROR || time.wType != TIME_BYTES) return 0;
    return time.u.cb;
  }

  // waveOutReset also sets the position back to 0.
  void reset() {
    waveOutReset(device_);
    for (Slot& slot : slots_) unprepare(slot);
  }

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

  HWAVEOUT device_;           // the stream's own output device handle
  std::uint16_t blockAlign_;  // bytes per frame
  std::vector<Slot> slots_;
};

namespace {

// What applies to every stream at once.
struct OpenStream {
  AudioStream* stream;  // not owned here
  AudioKind kind;
};

struct Mixer {
  std::vector<OpenStream> open;  // the streams open now
  bool muted = false;            // every stream at zero volume
  bool paused = false;           // every stream stopped where it stood
  float music = 1.0f;            // the music's volume, 0 to 1
  float effects = 1.0f;          // the effects' volume, 0 to 1
};

Mixer& mixer() {
  static Mixer m;
  return m;
}

void applyVolume(const OpenStream& open) {
  const Mixer& m = mixer();
  const float share = m.muted ? 0.0f : open.kind == AudioKind::Music ? m.music : m.effects;
  // Both channels: the low word left, the high word right.
  const DWORD channel = static_cast<DWORD>(std::lround(static_cast<double>(std::clamp(share, 0.0f, 1.0f)) * 0xFFFF));
  waveOutSetVolume(open.stream->device(), channel | channel << 16);
}

bool validSlot(AudioStream* stream, int slot) { return stream && slot >= 0 && slot < stream->slotCount(); }

}  // namespace

AudioStream* openAudioStream(const PcmFormat& format, int slots, AudioKind kind) {
  if (slots < 1 || slots > 8) return nullptr;
  if (format.formatTag != WAVE_FORMAT_PCM || (format.channels != 1 && format.channels != 2) ||
      (format.bitsPerSample != 8 && format.bitsPerSample != 16) || format.samplesPerSec == 0) {
    return nullptr;
  }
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
  auto* stream = new AudioStream(device, slots, wave.nBlockAlign);
  mixer().open.push_back(OpenStream{stream, kind});
  applyVolume(mixer().open.back());
  if (mixer().paused) waveOutPause(device);
  return stream;
}

bool writeAudioBuffer(AudioStream* stream, int slot, const std::uint8_t* data, std::uint32_t length) {
  if (!validSlot(stream, slot) || (!data && length > 0)) return false;
  return stream->write(slot, data, length);
}

bool audioBufferHeld(AudioStream* stream, int slot) { return validSlot(stream, slot) && stream->held(slot); }

std::uint32_t audioBytesPlayed(AudioStream* stream) { return stream ? stream->played() : 0; }

void resetAudioStream(AudioStream* stream) {
  if (!stream) return;
  stream->reset();
  if (mixer().paused) waveOutPause(stream->device());
}

void closeAudioStream(AudioStream* stream) {
  if (!stream) return;
  auto& open = mixer().open;
  open.erase(std::remove_if(open.begin(), open.end(), [stream](const OpenStream& o) { return o.stream == stream; }),
             open.end());
  delete stream;
}

void setAudioMuted(bool muted) {
  mixer().muted = muted;
  for (const OpenStream& open : mixer().open) applyVolume(open);
}

void setAudioVolumes(float music, float effects) {
  mixer().music = music;
  mixer().effects = effects;
  for (const OpenStream& open : mixer().open) applyVolume(open);
}

void setAudioPaused(bool paused) {
  if (mixer().paused == paused) return;
  mixer().paused = paused;
  for (const OpenStream& open : mixer().open) {
    if (paused) waveOutPause(open.stream->device());
    else waveOutRestart(open.stream->device());
  }
}

}  // namespace platform
