// The table as a plain HTML page, made on the server: it works without
// JavaScript, and every name in it is escaped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "league/run_store.h"

namespace league {

// `text` with &, <, >, " and ' as character references.
std::string escapeHtml(const std::string& text);

// UTC in ISO 8601, as the API and the page give it: "2027-01-04T21:44:08Z".
std::string isoTime(std::int64_t unixSeconds);

// Play ticks as M:SS (or H:MM:SS) of play.
std::string playTime(std::int64_t ticks);

struct TablePage {
  std::vector<StoredRun> runs;  // this page's rows, best first
  std::int64_t offset = 0;      // rank - 1 of the first row
  std::int64_t pageSize = 50;
  bool more = false;            // rows follow this page
  bool watchable = false;       // the browser edition is served under /play/
};

std::string renderTablePage(const TablePage& page);

}  // namespace league
