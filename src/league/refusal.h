// Why the league turns a request away: the HTTP status and a short code
// that clients match on, with words for a person.
#pragma once

#include <string>

namespace league {

struct Refusal {
  int status = 400;    // HTTP status, 4xx or 503
  std::string code;    // stable, snake_case: "not_a_replay", "name_taken", ...
  std::string detail;  // one sentence for a person
};

}  // namespace league
