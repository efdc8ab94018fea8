// The music's feed per tick (steady play, the worst steady call, catch-up)
// and the start-up of the sound bank and the music, on the headless audio,
// with the data files the build generated beside this program.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "audio/music.h"
#include "audio/sound.h"
#include "platform/headless.h"

namespace {

namespace hl = platform::headless;

std::string dataFolder() { return platform::programFolder(); }

// Everyday play: 60 ticks a second on the virtual device, which plays in
// step with the clock. Most ticks refill one piece, some find the oldest
// buffer still playing. The stream is rebuilt (untimed) every 100 s of
// music, which keeps the recorded output small.
void BM_MusicFeedSteady(benchmark::State& state) {
  hl::setAudioBackend(hl::AudioBackend::Virtual);
  hl::setClock(0);
  std::unique_ptr<MusicStream> music;
  long tick = 0;
  for (auto _ : state) {
    if (tick % 6000 == 0) {
      state.PauseTiming();
      music.reset();
      hl::clearVirtualStreams();
      music = std::make_unique<MusicStream>(dataFolder());
      if (!music->ok) state.SkipWithError("no snd/bgm.ogg beside the benchmark");
      selectMusicSection(*music, 20);
      state.ResumeTiming();
    }
    hl::advanceClock(tick % 3 == 0 ? 16 : 17);
    music->feed();
    ++tick;
  }
  music.reset();
  hl::clearVirtualStreams();
  hl::setAudioBackend(hl::AudioBackend::Silent);
}
BENCHMARK(BM_MusicFeedSteady);

// The dearest steady call: the oldest buffer has played, one piece is decoded,
// scaled and copied in (and every 125th call hands the full buffer back).
void BM_MusicFeedRefillPiece(benchmark::State& state) {
  MusicStream music(dataFolder());
  if (!music.ok) state.SkipWithError("no snd/bgm.ogg beside the benchmark");
  music.feed();  // starts playback
  for (auto _ : state) {
    // The silent device reports position 0: pretend buffer `current` is
    // exactly played out.
    music.bytesQueued = 0u - music.buffers[music.current].length;
    music.feed();
  }
}
BENCHMARK(BM_MusicFeedRefillPiece);

// Catch-up: the device is three quarters into the next buffer, so one call
// decodes a whole buffer (512000 bytes, 2.9 s of music).
void BM_MusicFeedCatchUp(benchmark::State& state) {
  MusicStream music(dataFolder());
  if (!music.ok) state.SkipWithError("no snd/bgm.ogg beside the benchmark");
  music.feed();
  for (auto _ : state) {
    music.bytesQueued = 0u - 2 * music.bufferSize;
    music.feed();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * music.bufferSize);
}
BENCHMARK(BM_MusicFeedCatchUp)->Unit(benchmark::kMillisecond);

// Start-up: nine effects read for their 28 voices, the music opened and its
// two buffers decoded.
void BM_AudioStartUp(benchmark::State& state) {
  hl::setAudioBackend(hl::AudioBackend::Virtual);
  for (auto _ : state) {
    SoundBank bank(dataFolder());
    MusicStream music(dataFolder());
    benchmark::DoNotOptimize(music.ok);
    state.PauseTiming();
    if (!music.ok || !bank.effect(SoundEffectId::Finish).loaded) state.SkipWithError("data files missing");
    state.ResumeTiming();
  }
  hl::clearVirtualStreams();
  hl::setAudioBackend(hl::AudioBackend::Silent);
}
BENCHMARK(BM_AudioStartUp)->Unit(benchmark::kMillisecond);

}  // namespace
