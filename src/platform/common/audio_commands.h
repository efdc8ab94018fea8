// The work the game's thread leaves for the audio relay's thread, and the
// bounded queue that holds it until that thread takes it.
//
// The queue stays small however long the device lags: the game writes a
// slot only once the relay has given it back, and a reset or a close takes
// out what it makes moot. What a reset makes moot is every write and reset
// still waiting for its stream (they would be stopped at once); a close, all
// of the stream's work, and the close itself too when the stream's opening
// is among it (the relay never heard of it). Opens and writes are refused
// once `capacity` commands wait; resets and closes always fit.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/audio.h"

namespace platform {

struct StreamStatus;

struct AudioCommand {
  enum class Kind { Open, Write, Reset, Close };
  Kind kind = Kind::Open;
  std::uint32_t stream = 0;  // the stream's number, from 1
  // Open: what it plays, and where the relay tells the game how it plays.
  PcmFormat format;
  int slots = 0;
  AudioKind audio = AudioKind::Effect;
  std::shared_ptr<StreamStatus> status;
  // Write: the slot, the write's number (per stream, from 1), its bytes
  // (whole frames) and when the game made it.
  int slot = 0;
  std::uint64_t write = 0;
  std::vector<std::uint8_t> bytes;
  std::chrono::steady_clock::time_point made;
  // Reset: how many resets of the stream the game has made with this one.
  std::uint32_t reset = 0;
};

class AudioCommandQueue {
 public:
  explicit AudioCommandQueue(std::size_t capacity) : capacity_(capacity) {}
  // False (nothing queued) for an open or a write that finds the queue full.
  bool add(AudioCommand command);
  // Moves every waiting command, oldest first, to the end of `into`.
  void takeAll(std::deque<AudioCommand>& into);
  std::size_t size() const { return waiting_.size(); }
  const AudioCommand& at(std::size_t index) const { return waiting_[index]; }

 private:
  std::size_t capacity_;
  std::deque<AudioCommand> waiting_;
};

}  // namespace platform
