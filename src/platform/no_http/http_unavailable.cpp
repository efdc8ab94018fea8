// Editions whose HTTP transport is still to come: every call finishes at
// once with no answer, so runs wait in the outbox.
#include "platform/http_transport.h"

namespace platform {

namespace {

class NoCall : public HttpCall {
 public:
  bool finished() override { return true; }
  HttpAnswer answer() override { return HttpAnswer{0, std::string(), "no network in this edition"}; }
};

}  // namespace

std::unique_ptr<HttpCall> startHttpCall(const HttpRequest&) { return std::make_unique<NoCall>(); }

}  // namespace platform
