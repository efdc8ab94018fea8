/*
 * Builds the league table as one HTML string from a TablePage that the caller has filled. The page
 * is appended from top to bottom: a fixed head, a row for each run or a line saying there are
 * none, then links to the neighbouring pages. Names go through escapeHtml, while the other cells
 * are formatted from numbers.
 */
#include "league/table_page.h"

#include <ctime>

namespace league {

std::string escapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // One pass over the input, so the & of a reference just added is not escaped again: "<" gives
  // "&lt;", not "&amp;lt;".
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string isoTime(std::int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm utc{};
  // gmtime_r fills the caller's own struct, where gmtime would share a static one between threads.
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::string playTime(std::int64_t ticks) {
  // Sixty ticks make a second and the rest is dropped: 59 ticks show as 0:00, and 219900 ticks are
  // 3665 seconds, shown as 1:01:05.
  const std::int64_t seconds = ticks / 60;
  const auto two = [](std::int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  if (seconds >= 3600) return std::to_string(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
  return std::to_string(seconds / 60) + ":" + two(seconds % 60);
}

std::string renderTablePage(const TablePage& page) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Morvandel league</title>\n"
      "<style>body{font-family:sans-serif;background:#10131c;color:#e8e8f0;margin:2em}"
      "table{border-collapse:collapse}th,td{padding:.25em .8em;text-align:right}"
      "td.name{text-align:left;font-family:monospace}a{color:#8fd0ff}</style>\n"
      "</head>\n<body>\n<h1>Morvandel league</h1>\n"
      "<p>Every run here was replayed by the server from its key changes, under the game's own rules: "
      "the score is what the replay reached, not what a client claimed.</p>\n";
  if (page.runs.empty()) {
    html += "<p>No runs yet.</p>\n";
  } else {
    html += "<table>\n<tr><th>rank</th><th>name</th><th>score</th><th>level</th><th>time</th><th>sent</th><th></th></tr>\n";
    for (const StoredRun& run : page.runs) {
      const std::string id = std::to_string(run.id);
      // Both links of the row use this path, so the player page loads the same file that the
      // download link gives.
      const std::string file = "/api/runs/" + id + "/replay.dat";
      html += "<tr><td>" + std::to_string(run.rank) + "</td><td class=\"name\">" + escapeHtml(run.name) + "</td><td>" +
              std::to_string(run.score) + "</td><td>" + std::to_string(run.level) + "</td><td>" + playTime(run.ticks) +
              "</td><td>" + isoTime(run.createdAt) + "</td><td>";
      if (page.watchable) html += "<a class=\"watch\" href=\"/play/?replay=" + file + "\">watch</a> ";
      html += "<a href=\"" + file + "\">replay.dat</a></td></tr>\n";
    }
    html += "</table>\n";
  }
  html += "<p>";
  if (page.offset > 0) {
    // Stops at the top of the table: with 50 rows a page, offset 120 leads back to 70, and offset
    // 30 to 0 rather than -20.
    const std::int64_t previous = page.offset > page.pageSize ? page.offset - page.pageSize : 0;
    html += "<a href=\"/?offset=" + std::to_string(previous) + "\">better runs</a> ";
  }
  if (page.more) html += "<a href=\"/?offset=" + std::to_string(page.offset + page.pageSize) + "\">more runs</a>";
  html += "</p>\n</body>\n</html>\n";
  return html;
}

}  // namespace league
