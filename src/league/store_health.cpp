/*
 * Both calls test and flip the flag under one lock, so when several threads report the same change
 * only one prints; a first reachable() is silent, as the flag starts false.
 */
#include "league/store_health.h"

#include <cstdio>

namespace league {

void StoreHealth::reachable() {
  const std::lock_guard<std::mutex> hold(mutex_);
  if (!down_) return;
  down_ = false;
  std::fprintf(stderr, "morvandel-league: the database is reachable again\n");
}

void StoreHealth::unreachable(const std::string& reason) {
  const std::lock_guard<std::mutex> hold(mutex_);
  if (down_) return;
  down_ = true;
  std::fprintf(stderr, "morvandel-league: the database is unreachable (%s); answering 503 until it is back\n",
               reason.c_str());
}

}  // namespace league
