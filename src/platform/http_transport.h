// One HTTP request that runs beside the game: the league's submissions and
// its table. Started by the frame's code, which only ever asks whether it
// has finished, so that no frame waits for the network. One implementation
// per edition: libcurl on a thread (Linux, desktop and headless), WinHTTP,
// the browser's fetch.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;             // absolute: "http://127.0.0.1:8080/api/runs?limit=10"
  std::vector<std::pair<std::string, std::string>> headers;  // name, value
  std::vector<unsigned char> body;  // sent as application/octet-stream with a POST
  int timeoutSeconds = 30;     // the whole exchange, connection included
};

// An answer's body is cut to this many bytes.
constexpr std::size_t kMaxHttpAnswerBytes = 1 << 20;

struct HttpAnswer {
  int status = 0;      // the HTTP status; 0 when no answer came
  std::string body;    // at most kMaxHttpAnswerBytes
  std::string error;   // with status 0: why, in the transport's words
};

// A request in flight.
class HttpCall {
 public:
  virtual ~HttpCall() = default;  // one still running is abandoned and ends by itself
  // Never blocks.
  virtual bool finished() = 0;
  // The answer, once finished.
  virtual HttpAnswer answer() = 0;
};

// Starts `request`; the call is never null (one that cannot start finishes
// at once with status 0).
std::unique_ptr<HttpCall> startHttpCall(const HttpRequest& request);

}  // namespace platform
