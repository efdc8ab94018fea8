/*
 * Keeps waiting commands in the order they were added, after a reset or a close has thinned out
 * its own stream's. It does no locking, so callers must serialise their calls, as the relay does
 * with its lock.
 */
#include "platform/common/audio_commands.h"

#include <algorithm>

namespace platform {

bool AudioCommandQueue::add(AudioCommand command) {
  using Kind = AudioCommand::Kind;
  const std::uint32_t stream = command.stream;
  auto dropWhere = [&](auto moot) {
    bool openDropped = false;
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                  [&](const AudioCommand& c) {
                                    const bool drop = c.stream == stream && moot(c);
                                    openDropped = openDropped || (drop && c.kind == Kind::Open);
                                    return drop;
                                  }),
                   waiting_.end());
    return openDropped;
  };
  switch (command.kind) {
    case Kind::Open:
    case Kind::Write:
      // Only opens and writes stop here; a reset or close can push the size past capacity_.
      if (waiting_.size() >= capacity_) return false;
      break;
    case Kind::Reset:
      // A waiting open stays, since the stream is still wanted after a reset.
      dropWhere([](const AudioCommand& c) { return c.kind == Kind::Write || c.kind == Kind::Reset; });
      break;
    case Kind::Close:
      if (dropWhere([](const AudioCommand&) { return true; })) return true;
      break;
  }
  waiting_.push_back(std::move(command));
  return true;
}

void AudioCommandQueue::takeAll(std::deque<AudioCommand>& into) {
  // Appends, so commands already in `into` keep their place ahead.
  for (AudioCommand& command : waiting_) into.push_back(std::move(command));
  waiting_.clear();
}

}  // namespace platform
