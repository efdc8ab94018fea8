#include "platform/common/audio_relay.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/common/audio_commands.h"
#include "platform/common/audio_stream_status.h"
#include "platform/common/device_driver.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Far more than the game ever has waiting (a write per voice and two for
// the music, with an open, a reset and a close per stream).
constexpr std::size_t kQueueCapacity = 256;
// How often the relay's thread looks at the device while buffers are out.
constexpr auto kLookInterval = std::chrono::milliseconds(10);
// How long the end of the program waits for the device to close.
constexpr auto kCloseWait = std::chrono::milliseconds(500);

// Bytes per frame of a playable format; 0 for one no device here plays.
std::uint32_t frameBytesOf(const PcmFormat& f) {
  if (f.formatTag != 1 || f.samplesPerSec == 0) return 0;
  if ((f.channels != 1 && f.channels != 2) || (f.bitsPerSample != 8 && f.bitsPerSample != 16)) return 0;
  return f.channels * (f.bitsPerSample / 8u);
}

}  // namespace

// The game's side of a stream: what it wrote, numbered per slot.
class AudioStream {
 public:
  std::uint32_t number = 0;
  int slots = 0;
  std::uint32_t frameBytes = 0;
  std::shared_ptr<StreamStatus> status;
  std::array<std::uint64_t, kMaxAudioSlots> lastWrite{};  // per slot, 0 before the first
  std::uint64_t writes = 0;     // numbered from 1
  std::uint64_t resetMark = 0;  // writes up to this number were given back by the last reset
  std::uint32_t resets = 0;

  bool held(int slot) const {
    const std::uint64_t last = lastWrite[static_cast<std::size_t>(slot)];
    return last > resetMark && status->givenBack[static_cast<std::size_t>(slot)].load(std::memory_order_acquire) < last;
  }
};

namespace {

void reportStall(std::atomic<bool>& stalled) {
  if (!stalled.exchange(true)) {
    std::fprintf(stderr, "morvandel: the sound device stopped taking samples; playing on without sound\n");
  }
}

}  // namespace

struct RelayShared {
  explicit RelayShared(AudioDeviceOpener opener) : driver(opener) {}

  // Guards the queue and the fields after it; nobody holds it across a
  // device call, so the game's thread never waits on the device through it.
  std::mutex lock;
  std::condition_variable wake;   // work for the relay's thread
  std::condition_variable ended;  // the relay's thread has closed the device
  AudioCommandQueue queue{kQueueCapacity};
  AudioControls controls;
  std::uint64_t controlsChanges = 0;
  std::uint64_t controlsApplied = 0;
  bool quitting = false;
  bool threadEnded = false;

  // When the device work under way began (steady clock ticks), 0 when none.
  std::atomic<Clock::rep> workStart{0};
  std::atomic<bool> stalled{false};

  // The relay thread's own (the caller's, when there is no relay thread).
  DeviceDriver driver;
  std::thread thread;
};

namespace {

// One round of device work: the latest controls, the waiting commands and a
// look. True while buffers are out.
bool runRound(RelayShared& s) {
  std::deque<AudioCommand> batch;
  AudioControls controls;
  bool changed = false;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    s.queue.takeAll(batch);
    changed = s.controlsApplied != s.controlsChanges;
    s.controlsApplied = s.controlsChanges;
    controls = s.controls;
  }
  s.workStart.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
  if (changed) s.driver.apply(controls);
  for (AudioCommand& command : batch) s.driver.run(command);
  const DeviceDriver::Seen seen = s.driver.look();
  s.workStart.store(0, std::memory_order_relaxed);
  if (seen.stoodStill) {
    reportStall(s.stalled);
  } else if (seen.played && s.stalled.exchange(false)) {
    // Only sound that plays, with none standing still, shows the device back.
    std::fprintf(stderr, "morvandel: the sound device takes samples again\n");
  }
  return s.driver.buffersOut();
}

void relayLoop(const std::shared_ptr<RelayShared>& shared) {
  RelayShared& s = *shared;
  bool buffersOut = false;
  for (;;) {
    {
      std::unique_lock<std::mutex> guard(s.lock);
      const auto ready = [&s] { return s.queue.size() > 0 || s.controlsApplied != s.controlsChanges || s.quitting; };
      if (buffersOut) {
        s.wake.wait_for(guard, kLookInterval, ready);
      } else {
        s.wake.wait(guard, ready);
      }
      if (s.quitting && s.queue.size() == 0) break;
    }
    buffersOut = runRound(s);
  }
  s.driver.closeAll();
  {
    std::lock_guard<std::mutex> guard(s.lock);
    s.threadEnded = true;
  }
  s.ended.notify_all();
}

}  // namespace

AudioRelay::AudioRelay(AudioDeviceOpener opener, RelayThread thread)
    : shared_(std::make_shared<RelayShared>(opener)), thread_(thread) {
  if (thread_ == RelayThread::Own) {
    std::shared_ptr<RelayShared> shared = shared_;
    shared_->thread = std::thread([shared] { relayLoop(shared); });
  }
}

AudioRelay::~AudioRelay() {
  RelayShared& s = *shared_;
  if (thread_ == RelayThread::Callers) {
    runRound(s);
    s.driver.closeAll();
    return;
  }
  std::unique_lock<std::mutex> guard(s.lock);
  s.quitting = true;
  s.wake.notify_one();
  // A device known to be stuck is not waited for at all.
  const bool closed = s.ended.wait_for(guard, s.stalled ? Clock::duration::zero() : kCloseWait,
                                       [&s] { return s.threadEnded; });
  guard.unlock();
  // Left behind, the thread keeps what it uses (the shared record) until
  // the process ends.
  if (closed) {
    s.thread.join();
  } else {
    s.thread.detach();
  }
}

void AudioRelay::handOn() {
  if (thread_ == RelayThread::Callers) {
    runRound(*shared_);
  } else {
    shared_->wake.notify_one();
  }
}

void AudioRelay::beforeAnswer() {
  if (thread_ == RelayThread::Callers) {
    runRound(*shared_);
    return;
  }
  const Clock::rep start = shared_->workStart.load(std::memory_order_relaxed);
  if (start != 0 && Clock::now() - Clock::time_point(Clock::duration(start)) > kDeviceStallTime) {
    reportStall(shared_->stalled);
  }
}

AudioStream* AudioRelay::open(const PcmFormat& format, int slots, AudioKind kind) {
  const std::uint32_t frame = frameBytesOf(format);
  if (frame == 0 || slots < 1 || slots > kMaxAudioSlots) return nullptr;
  beforeAnswer();
  auto stream = std::make_unique<AudioStream>();
  stream->number = nextStream_++;
  stream->slots = slots;
  stream->frameBytes = frame;
  stream->status = std::make_shared<StreamStatus>();
  AudioCommand command;
  command.kind = AudioCommand::Kind::Open;
  command.stream = stream->number;
  command.format = format;
  command.slots = slots;
  command.audio = kind;
  command.status = stream->status;
  {
    std::lock_guard<std::mutex> guard(shared_->lock);
    if (!shared_->queue.add(std::move(command))) return nullptr;
  }
  handOn();
  return stream.release();
}

bool AudioRelay::write(AudioStream* stream, int slot, const std::uint8_t* data, std::uint32_t length) {
  if (!stream || slot < 0 || slot >= stream->slots || (!data && length > 0)) return false;
  beforeAnswer();
  if (stream->held(slot)) return false;
  const std::uint32_t whole = length - length % stream->frameBytes;
  if (whole == 0) return true;
  AudioCommand command;
  command.kind = AudioCommand::Kind::Write;
  command.stream = stream->number;
  command.slot = slot;
  command.write = stream->writes + 1;
  command.bytes.assign(data, data + whole);
  command.made = Clock::now();
  {
    std::lock_guard<std::mutex> guard(shared_->lock);
    if (!shared_->queue.add(std::move(command))) return false;
  }
  stream->lastWrite[static_cast<std::size_t>(slot)] = ++stream->writes;
  handOn();
  return true;
}

bool AudioRelay::held(AudioStream* stream, int slot) {
  if (!stream || slot < 0 || slot >= stream->slots) return false;
  beforeAnswer();
  return stream->held(slot);
}

std::uint32_t AudioRelay::bytesPlayed(AudioStream* stream) {
  if (!stream) return 0;
  beforeAnswer();
  // Until the device has made the game's last reset, nothing has played since.
  if (stream->status->resetsDone.load(std::memory_order_acquire) != stream->resets) return 0;
  return stream->status->bytesPlayed.load(std::memory_order_acquire);
}

void AudioRelay::reset(AudioStream* stream) {
  if (!stream) return;
  stream->resetMark = stream->writes;
  AudioCommand command;
  command.kind = AudioCommand::Kind::Reset;
  command.stream = stream->number;
  command.reset = ++stream->resets;
  {
    std::lock_guard<std::mutex> guard(shared_->lock);
    shared_->queue.add(std::move(command));
  }
  handOn();
}

void AudioRelay::close(AudioStream* stream) {
  if (!stream) return;
  AudioCommand command;
  command.kind = AudioCommand::Kind::Close;
  command.stream = stream->number;
  {
    std::lock_guard<std::mutex> guard(shared_->lock);
    shared_->queue.add(std::move(command));
  }
  delete stream;
  handOn();
}

void AudioRelay::changeControls() {
  {
    std::lock_guard<std::mutex> guard(shared_->lock);
    shared_->controls = controls_;
    ++shared_->controlsChanges;
  }
  handOn();
}

void AudioRelay::setMuted(bool muted) {
  controls_.muted = muted;
  changeControls();
}

void AudioRelay::setVolumes(float music, float effects) {
  controls_.music = music;
  controls_.effects = effects;
  changeControls();
}

void AudioRelay::setPaused(bool paused) {
  if (controls_.paused == paused) return;
  controls_.paused = paused;
  changeControls();
}

}  // namespace platform
