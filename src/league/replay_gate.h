// The replays running at once: at most one per core, whatever the number
// of connections waiting; the others queue here.
#pragma once

#include <condition_variable>
#include <mutex>

namespace league {

class ReplayGate {
 public:
  explicit ReplayGate(int slots) : free_(slots < 1 ? 1 : slots) {}

  // Holds a slot for its lifetime.
  class Pass {
   public:
    explicit Pass(ReplayGate& gate) : gate_(gate) {
      std::unique_lock<std::mutex> hold(gate_.mutex_);
      gate_.freed_.wait(hold, [this] { return gate_.free_ > 0; });
      --gate_.free_;
    }
    ~Pass() {
      const std::lock_guard<std::mutex> hold(gate_.mutex_);
      ++gate_.free_;
      gate_.freed_.notify_one();
    }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

   private:
    ReplayGate& gate_;
  };

 private:
  std::mutex mutex_;  // guards free_
  std::condition_variable freed_;
  int free_;  // slots not held
};

}  // namespace league
