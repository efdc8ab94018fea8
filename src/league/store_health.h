// Whether the database answered last time, said once on stderr at each
// change, so that an outage is one line and its end another.
#pragma once

#include <mutex>
#include <string>

namespace league {

class StoreHealth {
 public:
  void reachable();
  void unreachable(const std::string& reason);

 private:
  std::mutex mutex_;  // guards down_
  bool down_ = false;
};

}  // namespace league
