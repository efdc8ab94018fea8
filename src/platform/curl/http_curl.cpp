// The HTTP transport of the Linux editions: libcurl's blocking easy
// interface on a thread of its own per call.
#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/http_transport.h"

namespace platform {

namespace {

// What the thread and the call share; the thread keeps it alive after an
// abandoned call is gone.
struct CallState {
  std::atomic<bool> done{false};
  HttpAnswer answer;  // written by the thread before `done`
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
  std::string& body = *static_cast<std::string*>(user);
  const std::size_t n = size * count;
  if (body.size() + n > kMaxHttpAnswerBytes) return 0;  // stops the transfer
  body.append(data, n);
  return n;
}

void run(const HttpRequest& request, CallState& state) {
  HttpAnswer answer;
  CURL* curl = curl_easy_init();
  if (!curl) {
    answer.error = "libcurl could not start";
    state.answer = answer;
    state.done = true;
    return;
  }
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : request.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
  if (request.method == "POST") {
    headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.empty() ? "" : reinterpret_cast<const char*>(request.body.data()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(request.timeoutSeconds));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
  // A thread of its own may not take the signals the game's thread expects.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
  const CURLcode result = curl_easy_perform(curl);
  long status = 0;
  if (result == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  else answer.error = curl_easy_strerror(result);
  answer.status = static_cast<int>(status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  state.answer = std::move(answer);
  state.done = true;
}

class CurlCall : public HttpCall {
 public:
  explicit CurlCall(const HttpRequest& request) : state_(std::make_shared<CallState>()) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::shared_ptr<CallState> state = state_;
    std::thread([request, state] { run(request, *state); }).detach();
  }
  bool finished() override { return state_->done; }
  HttpAnswer answer() override { return state_->done ? state_->answer : HttpAnswer{}; }

 private:
  std::shared_ptr<CallState> state_;
};

}  // namespace

std::unique_ptr<HttpCall> startHttpCall(const HttpRequest& request) { return std::make_unique<CurlCall>(request); }

}  // namespace platform
