/*
 * Takes requests out of per-address token buckets, all behind one mutex. Tokens are topped up only
 * when a bucket is looked at, from the time since its last update, so no timer runs. At 6 per
 * minute, 30 idle seconds add 3 tokens.
 */
#include "league/rate_limit.h"

#include <algorithm>

namespace league {
namespace {

// Past this many addresses, the full buckets (idle clients) are forgotten.
constexpr std::size_t kAddressesKept = 10000;

}  // namespace

RateLimit::RateLimit(int perMinute) : perMinute_(perMinute) {}

bool RateLimit::allow(const std::string& address, Clock::time_point now) {
  if (perMinute_ <= 0) return true;
  const double capacity = perMinute_;
  const std::lock_guard<std::mutex> hold(mutex_);
  const auto refill = [&](Bucket& bucket) {
    const double minutes = std::chrono::duration<double, std::ratio<60>>(now - bucket.updated).count();
    bucket.tokens = std::min(capacity, bucket.tokens + minutes * capacity);
    bucket.updated = now;
  };
  // Only an unknown address triggers the sweep. Dropping a full bucket loses nothing, since a new
  // one starts full too.
  if (buckets_.size() >= kAddressesKept && buckets_.find(address) == buckets_.end()) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
      refill(it->second);
      it = it->second.tokens >= capacity ? buckets_.erase(it) : std::next(it);
    }
  }
  const auto inserted = buckets_.emplace(address, Bucket{capacity, now});
  Bucket& bucket = inserted.first->second;
  refill(bucket);
  if (bucket.tokens < 1) return false;
  bucket.tokens -= 1;
  return true;
}

}  // namespace league
