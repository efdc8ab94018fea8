/*
 * Carries out the game's audio commands on the device and reports back through each stream's
 * StreamStatus. run() hands a command to open(), write() or the reset and close branches. A write
 * the device takes leaves its number in Record::out, and look() later polls those slots, gives
 * back the ones no longer held and publishes the byte count. The first Open brings up the device,
 * and erasing the last record lets it go.
 */
#include "platform/common/device_driver.h"

#include <utility>

namespace platform {
namespace {

// An effect later than this would no longer go with what made it.
constexpr auto kLateEffect = std::chrono::milliseconds(300);

}  // namespace

bool DeviceDriver::Record::anyOut() const {
  for (std::uint64_t write : out) {
    if (write != 0) return true;
  }
  return false;
}

void DeviceDriver::apply(const AudioControls& controls) {
  controls_ = controls;
  if (device_) device_->apply(controls);
}

void DeviceDriver::run(AudioCommand& command) {
  using Kind = AudioCommand::Kind;
  if (command.kind == Kind::Open) {
    open(command);
    return;
  }
  const auto found = records_.find(command.stream);
  // A command for a stream already closed or never opened does nothing.
  if (found == records_.end()) return;
  Record& record = found->second;
  if (command.kind == Kind::Write) {
    write(record, command);
  } else if (command.kind == Kind::Reset) {
    if (record.stream) record.stream->reset();
    for (std::size_t slot = 0; slot < record.out.size(); ++slot) giveBack(record, slot);
    record.lastBytes = 0;
    record.status->bytesPlayed.store(0, std::memory_order_release);
    // Stored last, with release: a reader that acquires the new reset number also sees a byte
    // count from after the reset, not the old one.
    record.status->resetsDone.store(command.reset, std::memory_order_release);
  } else {
    records_.erase(found);  // the stream stops and goes
    if (records_.empty()) device_.reset();
  }
}

DeviceDriver::Seen DeviceDriver::look() {
  Seen seen;
  const Clock::time_point now = Clock::now();
  for (auto& entry : records_) {
    Record& record = entry.second;
    if (!record.stream || !record.anyOut()) continue;
    for (std::size_t slot = 0; slot < record.out.size(); ++slot) {
      if (record.out[slot] != 0 && !record.stream->held(static_cast<int>(slot))) giveBack(record, slot);
    }
    const std::uint32_t bytes = record.stream->bytesPlayed();
    record.status->bytesPlayed.store(bytes, std::memory_order_release);
    // Paused, standing still is what it should do.
    if (bytes != record.lastBytes || controls_.paused) record.lastMoved = now;
    seen.played = seen.played || bytes != record.lastBytes;
    // Asks anyOut() again, since the loop above may have given back the last buffer: a stream that
    // has just run dry is not stalled.
    seen.stoodStill = seen.stoodStill || (record.anyOut() && now - record.lastMoved > kDeviceStallTime);
    record.lastBytes = bytes;
  }
  return seen;
}

bool DeviceDriver::buffersOut() const {
  for (const auto& entry : records_) {
    if (entry.second.anyOut()) return true;
  }
  return false;
}

void DeviceDriver::closeAll() {
  records_.clear();
  device_.reset();
}

void DeviceDriver::open(AudioCommand& command) {
  if (!device_ && !noDevice_) {
    device_ = opener_();
    noDevice_ = !device_;
    if (device_) device_->apply(controls_);
  }
  Record record;
  if (device_) record.stream = device_->openStream(command.format, command.slots, command.audio);
  record.status = std::move(command.status);
  record.kind = command.audio;
  // A number already in use has its old record replaced, and that stream destroyed, only after the
  // new stream was opened.
  records_[command.stream] = std::move(record);
}

void DeviceDriver::write(Record& record, const AudioCommand& command) {
  const auto slot = static_cast<std::size_t>(command.slot);
  // An effect that waited 301 ms is dropped, one at exactly 300 ms still plays; other kinds are
  // never late.
  const bool late = record.kind == AudioKind::Effect && Clock::now() - command.made > kLateEffect;
  if (record.stream && !late &&
      record.stream->write(command.slot, command.bytes.data(), static_cast<std::uint32_t>(command.bytes.size()))) {
    // look() skips streams with nothing out, so lastMoved may be long past; without this restart
    // the first buffer after a pause in use could count as a stall at once.
    if (!record.anyOut()) record.lastMoved = Clock::now();
    record.out[slot] = command.write;
  } else {
    record.status->givenBack[slot].store(command.write, std::memory_order_release);
  }
}

void DeviceDriver::giveBack(Record& record, std::size_t slot) {
  // Storing the 0 of an empty slot would wipe the number of the last write given back.
  if (record.out[slot] == 0) return;
  record.status->givenBack[slot].store(record.out[slot], std::memory_order_release);
  record.out[slot] = 0;
}

}  // namespace platform
