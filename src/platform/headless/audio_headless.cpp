// Headless audio: silent by default; the virtual backend plays by the
// headless clock and records what it played.
#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/headless.h"

namespace platform {

class AudioStream {
 public:
  struct Pending {
    int slot;
    std::vector<std::uint8_t> bytes;
    std::size_t offset;
  };

  headless::VirtualStream view;
  std::uint32_t frameBytes = 0;
  std::deque<Pending> queue;
  std::uint32_t position = 0;  // bytes played since open or reset
  std::uint32_t mark = 0;      // clock of the last catch-up
  std::uint64_t remainder = 0; // frames x 1000 not yet whole, carried between catch-ups

  // Plays what the clock allows since the last call. Time that passes with
  // nothing queued is lost, as on a real device that ran dry, and so is time
  // while paused. Muted, the bytes play as silence.
  void catchUp() {
    const std::uint32_t now = nowMs();
    const std::uint32_t elapsed = now - mark;
    mark = now;
    if (!view.open || queue.empty() || paused()) {
      remainder = 0;
      return;
    }
    const std::uint64_t scaled = std::uint64_t{elapsed} * view.format.samplesPerSec + remainder;
    remainder = scaled % 1000;
    std::uint64_t bytes = scaled / 1000 * frameBytes;
    while (bytes > 0 && !queue.empty()) {
      Pending& head = queue.front();
      const std::size_t take =
          static_cast<std::size_t>(std::min<std::uint64_t>(bytes, head.bytes.size() - head.offset));
      if (muted()) {
        view.played.insert(view.played.end(), take, silence());
      } else {
        view.played.insert(view.played.end(), head.bytes.begin() + static_cast<std::ptrdiff_t>(head.offset),
                           head.bytes.begin() + static_cast<std::ptrdiff_t>(head.offset + take));
      }
      head.offset += take;
      position += static_cast<std::uint32_t>(take);
      bytes -= take;
      if (head.offset == head.bytes.size()) queue.pop_front();
    }
    if (queue.empty()) remainder = 0;
  }

  // 8-bit PCM is unsigned: its silence is the middle value.
  std::uint8_t silence() const { return view.format.bitsPerSample == 8 ? 0x80 : 0; }
  static bool muted();
  static bool paused();

  bool held(int slot) const {
    return std::any_of(queue.begin(), queue.end(), [slot](const Pending& p) { return p.slot == slot; });
  }
};

namespace {

struct AudioState {
  headless::AudioBackend backend = headless::AudioBackend::Silent;
  std::vector<std::unique_ptr<AudioStream>> streams;
  bool muted = false;
  bool paused = false;
};

AudioState& audio() {
  static AudioState s;
  return s;
}

// Every stream brought up to the clock under the old setting first.
void catchUpAll() {
  for (const auto& stream : audio().streams) stream->catchUp();
}

std::uint32_t frameSize(const PcmFormat& f) {
  if (f.formatTag != 1 || (f.channels != 1 && f.channels != 2)) return 0;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return 0;
  if (f.samplesPerSec == 0) return 0;
  return f.channels * (f.bitsPerSample / 8u);
}

}  // namespace

// The virtual streams keep every byte as written: volumes are the sound
// card's business, and no test listens at a volume.
AudioStream* openAudioStream(const PcmFormat& format, int slots, AudioKind) {
  if (audio().backend != headless::AudioBackend::Virtual) return nullptr;
  const std::uint32_t frame = frameSize(format);
  if (frame == 0 || slots < 1 || slots > 8) return nullptr;
  auto stream = std::make_unique<AudioStream>();
  stream->view.format = format;
  stream->view.slots = slots;
  stream->frameBytes = frame;
  stream->mark = nowMs();
  audio().streams.push_back(std::move(stream));
  return audio().streams.back().get();
}

bool writeAudioBuffer(AudioStream* stream, int slot, const std::uint8_t* data, std::uint32_t length) {
  if (!stream || !stream->view.open || slot < 0 || slot >= stream->view.slots) return false;
  stream->catchUp();
  if (stream->held(slot)) {
    ++stream->view.refusedWrites;
    return false;
  }
  ++stream->view.writes;
  const std::uint32_t whole = length - length % stream->frameBytes;
  if (whole == 0) return true;
  stream->queue.push_back({slot, std::vector<std::uint8_t>(data, data + whole), 0});
  return true;
}

bool audioBufferHeld(AudioStream* stream, int slot) {
  if (!stream) return false;
  stream->catchUp();
  return stream->held(slot);
}

std::uint32_t audioBytesPlayed(AudioStream* stream) {
  if (!stream) return 0;
  stream->catchUp();
  return stream->position;
}

void resetAudioStream(AudioStream* stream) {
  if (!stream) return;
  stream->catchUp();
  stream->queue.clear();
  stream->position = 0;
  stream->remainder = 0;
}

void closeAudioStream(AudioStream* stream) {
  if (!stream) return;
  stream->catchUp();
  stream->queue.clear();
  stream->view.open = false;  // the record stays for inspection
}

bool AudioStream::muted() { return audio().muted; }
bool AudioStream::paused() { return audio().paused; }

void setAudioMuted(bool muted) {
  catchUpAll();
  audio().muted = muted;
}

void setAudioVolumes(float, float) {}

void setAudioPaused(bool paused) {
  catchUpAll();
  audio().paused = paused;
}

namespace headless {

void setAudioBackend(AudioBackend backend) { audio().backend = backend; }

std::size_t virtualStreamCount() { return audio().streams.size(); }

const VirtualStream& virtualStream(std::size_t index) {
  AudioStream& stream = *audio().streams.at(index);
  stream.catchUp();
  return stream.view;
}

void clearVirtualStreams() {
  auto& streams = audio().streams;
  streams.erase(std::remove_if(streams.begin(), streams.end(),
                               [](const std::unique_ptr<AudioStream>& s) { return !s->view.open; }),
                streams.end());
}

}  // namespace headless
}  // namespace platform
