// The functions of audio.h, answered by a platform's one audio relay: the
// source file of a relay's device (OpenAL, waveOut) includes this once,
// inside namespace platform, after it defines `AudioRelay& relay()`. A
// header of definitions, so that each program holds the one its platform
// links and the headless platform, which answers audio.h itself, none.
#pragma once

AudioStream* openAudioStream(const PcmFormat& format, int slots, AudioKind kind) {
  return relay().open(format, slots, kind);
}

bool writeAudioBuffer(AudioStream* stream, int slot, const std::uint8_t* data, std::uint32_t length) {
  return relay().write(stream, slot, data, length);
}

bool audioBufferHeld(AudioStream* stream, int slot) { return relay().held(stream, slot); }

std::uint32_t audioBytesPlayed(AudioStream* stream) { return relay().bytesPlayed(stream); }

void resetAudioStream(AudioStream* stream) { relay().reset(stream); }

void closeAudioStream(AudioStream* stream) { relay().close(stream); }

void setAudioMuted(bool muted) { relay().setMuted(muted); }

void setAudioVolumes(float music, float effects) { relay().setVolumes(music, effects); }

void setAudioPaused(bool paused) { relay().setPaused(paused); }
