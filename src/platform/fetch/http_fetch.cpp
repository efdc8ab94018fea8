// The HTTP transport of the browser edition: the browser's fetch, whose
// answer comes back to the page's thread between two frames.
#include <emscripten/fetch.h>

#include <cstring>
#include <memory>

#include "platform/http_transport.h"

namespace platform {

namespace {

struct CallState {
  bool done = false;
  HttpAnswer answer;
};

// The fetch's user data: the state, kept alive until the fetch ends even
// when the call was abandoned.
struct Pending {
  std::shared_ptr<CallState> state;
  std::vector<std::string> headers;  // names and values the fetch points into
};

void ended(emscripten_fetch_t* fetch) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(fetch->userData));
  CallState& state = *pending->state;
  state.answer.status = fetch->status;
  if (fetch->status != 0 && fetch->data && fetch->numBytes <= kMaxHttpAnswerBytes) {
    state.answer.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
  }
  if (fetch->status == 0) state.answer.error = "the browser reached no league";
  state.done = true;
  emscripten_fetch_close(fetch);
}

class FetchCall : public HttpCall {
 public:
  explicit FetchCall(const HttpRequest& request) : state_(std::make_shared<CallState>()) {
    auto pending = std::make_unique<Pending>();
    pending->state = state_;
    for (const auto& [name, value] : request.headers) {
      pending->headers.push_back(name);
      pending->headers.push_back(value);
    }
    if (request.method == "POST") {
      pending->headers.push_back("Content-Type");
      pending->headers.push_back("application/octet-stream");
    }
    std::vector<const char*> headerPointers;
    for (const std::string& word : pending->headers) headerPointers.push_back(word.c_str());
    headerPointers.push_back(nullptr);
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, request.method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.requestHeaders = headerPointers.data();
    attr.requestData = request.body.empty() ? nullptr : reinterpret_cast<const char*>(request.body.data());
    attr.requestDataSize = request.body.size();
    attr.timeoutMSecs = static_cast<unsigned long>(request.timeoutSeconds) * 1000;
    attr.onsuccess = ended;
    attr.onerror = ended;
    attr.userData = pending.release();
    // The fetch copies the headers and the body before it returns.
    emscripten_fetch(&attr, request.url.c_str());
  }
  bool finished() override { return state_->done; }
  HttpAnswer answer() override { return state_->done ? state_->answer : HttpAnswer{}; }

 private:
  std::shared_ptr<CallState> state_;
};

}  // namespace

std::unique_ptr<HttpCall> startHttpCall(const HttpRequest& request) { return std::make_unique<FetchCall>(request); }

}  // namespace platform
