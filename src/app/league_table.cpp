/*
 * Fetches the league's rows over HTTP and turns the JSON answer into the record the title draws.
 * `toggle` either starts a call and sets Loading, or hides the table and drops the call. `poll`
 * takes the finished answer and has `readLeagueRows` fill the same `frame_` that holds the state.
 * That reader makes one pass over the text, picking out name, score and level and passing over
 * other keys.
 */
#include "app/league_table.h"

#include <cstdlib>

namespace {

// The JSON string starting at body[at] (a quote) into `out`, escapes
// undone (\u00XX kept as its byte); `at` then follows it. False when it is
// no string.
bool readString(const std::string& body, std::size_t& at, std::string& out) {
  if (at >= body.size() || body[at] != '"') return false;
  out.clear();
  for (++at; at < body.size(); ++at) {
    char c = body[at];
    if (c == '"') {
      ++at;
      return true;
    }
    if (c == '\\') {
      if (++at >= body.size()) return false;
      c = body[at];
      if (c == 'u') {
        if (at + 4 >= body.size()) return false;
        c = static_cast<char>(std::strtol(body.substr(at + 1, 4).c_str(), nullptr, 16));
        at += 4;
      } else if (c == 'n') {
        c = '\n';
      } else if (c == 't') {
        c = '\t';
      }
    }
    out += c;
  }
  return false;
}

}  // namespace

bool readLeagueRows(const std::string& body, FrameLeagueTable& table) {
  table.count = 0;
  std::size_t at = body.find("\"runs\"");
  if (at == std::string::npos || (at = body.find('[', at)) == std::string::npos) return false;
  FrameScoreRow row;
  std::string key, text;
  int depth = 0;
  for (++at; at < body.size();) {
    const char c = body[at];
    // Only a ']' outside a row ends the list; a body that stops before it gives false, though rows
    // already read stay in `table`.
    if (c == ']' && depth == 0) return true;
    if (c == '{') {
      row = FrameScoreRow{};
      ++depth;
      ++at;
    } else if (c == '}') {
      if (--depth < 0) return false;
      // Rows past kFrameLeagueRows are still parsed but not stored, which keeps the index inside
      // the array.
      if (table.count < kFrameLeagueRows) table.rows[table.count++] = row;
      ++at;
    } else if (c == '"') {
      if (!readString(body, at, key)) return false;
      const std::size_t colon = body.find_first_not_of(" \t\r\n", at);
      if (colon == std::string::npos || body[colon] != ':') continue;  // a string value, read as a key
      at = body.find_first_not_of(" \t\r\n", colon + 1);
      if (at == std::string::npos) return false;
      if (body[at] == '"') {
        if (!readString(body, at, text)) return false;
        if (key == "name") copyFrameName(text, row.name);
      } else {
        const long value = std::strtol(body.c_str() + at, nullptr, 10);
        if (key == "score") row.score = static_cast<int>(value);
        if (key == "level") row.level = static_cast<int>(value);
        // Stops on the ',' or '}' without taking it, because the main loop must see that '}' to
        // store the row.
        at = body.find_first_of(",}", at);
        if (at == std::string::npos) return false;
      }
    } else {
      ++at;
    }
  }
  return false;
}

void LeagueTable::toggle(const std::string& url) {
  if (frame_.state != FrameLeagueTableState::Hidden) {
    frame_ = FrameLeagueTable{};
    // With no call left, `poll` returns at once, so a late answer cannot bring the hidden table
    // back.
    call_.reset();
    return;
  }
  frame_ = FrameLeagueTable{};
  if (url.empty()) {
    frame_.state = FrameLeagueTableState::Off;
    return;
  }
  frame_.state = FrameLeagueTableState::Loading;
  platform::HttpRequest request;
  request.url = url + "/api/runs?limit=" + std::to_string(kFrameLeagueRows);
  request.timeoutSeconds = 15;
  call_ = platform::startHttpCall(request);
}

void LeagueTable::poll() {
  if (!call_ || !call_->finished()) return;
  const platform::HttpAnswer answer = call_->answer();
  call_.reset();
  if (frame_.state != FrameLeagueTableState::Loading) return;
  const bool read = answer.status == 200 && readLeagueRows(answer.body, frame_);
  frame_.state = read ? FrameLeagueTableState::Shown : FrameLeagueTableState::Unreachable;
}
