// The league's top ten on the title, fetched in the background
// (platform/http_transport.h) each time the player asks for it.
#pragma once

#include <memory>
#include <string>

#include "platform/http_transport.h"
#include "render/frame.h"

class LeagueTable {
 public:
  // Shows the table of the league at `url` (empty: none, which the title
  // says) and starts fetching it; again while shown, hides it.
  void toggle(const std::string& url);
  // Once a frame: takes the answer when it came.
  void poll();
  // The title's record: Hidden, Loading, the rows, or why there are none.
  const FrameLeagueTable& frame() const { return frame_; }

 private:
  std::unique_ptr<platform::HttpCall> call_;
  FrameLeagueTable frame_;
};

// The rows of a GET /api/runs answer's body into `table` (up to
// kFrameLeagueRows); false when the body is none the league sends.
bool readLeagueRows(const std::string& body, FrameLeagueTable& table);
