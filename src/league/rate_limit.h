// Submissions per client address: a bucket of `perMinute` that refills
// evenly, so a burst of a minute's share passes and a flood does not.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace league {

class RateLimit {
 public:
  using Clock = std::chrono::steady_clock;
  // `perMinute` 0 lets every request pass.
  explicit RateLimit(int perMinute);
  // Takes one request from `address`'s bucket at `now`; false when empty.
  bool allow(const std::string& address, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens = 0;  // requests left
    Clock::time_point updated;
  };
  int perMinute_;
  std::mutex mutex_;  // guards buckets_
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace league
