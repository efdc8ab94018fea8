// The HTTP transport of the Windows edition: WinHTTP's synchronous calls on
// a thread of their own per request.
#include <windows.h>
#include <winhttp.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/http_transport.h"

namespace platform {

namespace {

// Shared by the request's thread and the `WinHttpCall` that started it; whichever lets go last
// frees it, so neither has to outlive the other.
struct CallState {
  std::atomic<bool> done{false};
  HttpAnswer answer;  // written by the thread before `done`
};

// Converts in two passes: the first call only measures, the second fills. The length is passed
// explicitly, so no terminator is counted. Empty text returns early because MultiByteToWideChar
// fails on a length of 0.
std::wstring wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
  return out;
}

// Closes a WinHTTP handle at the end of its scope.
struct Handle {
  HINTERNET h = nullptr;
  ~Handle() {
    if (h) WinHttpCloseHandle(h);
  }
};

// Reads the thread's last error, so call it straight after the failing step. In a `return` it runs
// before the `Handle` destructors, whose closing could change that error.
std::string failure(const char* step) { return std::string(step) + " failed (error " + std::to_string(GetLastError()) + ")"; }

// Blocks until the whole answer is in or a step fails. Failures come back as status 0 with an
// error text and no body; an HTTP status such as 404 is an ordinary answer.
HttpAnswer exchange(const HttpRequest& request) {
  HttpAnswer answer;
  const std::wstring url = wide(request.url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  wchar_t host[256] = {};
  wchar_t path[2048] = {};
  parts.lpszHostName = host;
  parts.dwHostNameLength = 256;
  parts.lpszUrlPath = path;
  parts.dwUrlPathLength = 2048;
  // The query string is split off the path here and joined again below: for "/a?b=1", `path` is
  // "/a" and `extra` is "?b=1".
  wchar_t extra[2048] = {};
  parts.lpszExtraInfo = extra;
  parts.dwExtraInfoLength = 2048;
  if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts)) {
    answer.error = "not an address: " + request.url;
    return answer;
  }
  Handle session{WinHttpOpen(L"Morvandel", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                             WINHTTP_NO_PROXY_BYPASS, 0)};
  if (!session.h) return HttpAnswer{0, std::string(), failure("WinHttpOpen")};
  // The limit applies separately to resolving, connecting, sending and receiving, so a request may
  // take longer than `timeoutSeconds` overall.
  const int ms = request.timeoutSeconds * 1000;
  WinHttpSetTimeouts(session.h, ms, ms, ms, ms);
  Handle connection{WinHttpConnect(session.h, host, parts.nPort, 0)};
  if (!connection.h) return HttpAnswer{0, std::string(), failure("WinHttpConnect")};
  const std::wstring target = std::wstring(path) + extra;
  Handle call{WinHttpOpenRequest(connection.h, wide(request.method).c_str(), target.c_str(), nullptr,
                                 WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                 parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0)};
  if (!call.h) return HttpAnswer{0, std::string(), failure("WinHttpOpenRequest")};
  std::wstring headers;
  for (const auto& [name, value] : request.headers) headers += wide(name + ": " + value + "\r\n");
  if (request.method == "POST") headers += L"Content-Type: application/octet-stream\r\n";
  void* body = request.body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<unsigned char*>(request.body.data());
  const DWORD size = static_cast<DWORD>(request.body.size());
  // A header length of -1 lets WinHTTP measure the terminated string. `size` is passed twice, as
  // the bytes sent now and as the total, since the body goes out in one piece.
  if (!WinHttpSendRequest(call.h, headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                          headers.empty() ? 0 : static_cast<DWORD>(-1L), body, size, size, 0) ||
      !WinHttpReceiveResponse(call.h, nullptr)) {
    return HttpAnswer{0, std::string(), failure("the request")};
  }
  DWORD status = 0;
  DWORD statusSize = sizeof status;
  WinHttpQueryHeaders(call.h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                      &status, &statusSize, WINHTTP_NO_HEADER_INDEX);
  for (;;) {
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(call.h, &available)) return HttpAnswer{0, std::string(), failure("reading")};
    if (available == 0) break;
    // Checked before the chunk is allocated; a body of exactly the limit still passes.
    if (answer.body.size() + available > kMaxHttpAnswerBytes) return HttpAnswer{0, std::string(), "the answer is too long"};
    std::string chunk(available, '\0');
    DWORD read = 0;
    if (!WinHttpReadData(call.h, &chunk[0], available, &read)) return HttpAnswer{0, std::string(), failure("reading")};
    // A read may deliver fewer bytes than announced, so only `read` of them are kept.
    answer.body.append(chunk, 0, read);
  }
  answer.status = static_cast<int>(status);
  return answer;
}

class WinHttpCall : public HttpCall {
 public:
  explicit WinHttpCall(const HttpRequest& request) : state_(std::make_shared<CallState>()) {
    std::shared_ptr<CallState> state = state_;
    // The thread captures copies, since it may outlast both the caller's request and this object.
    // Being detached, it runs to its end even if the call is dropped.
    std::thread([request, state] {
      state->answer = exchange(request);
      // Set last: a reader that sees `done` also sees the complete answer, which the thread no
      // longer touches.
      state->done = true;
    }).detach();
  }
  bool finished() override { return state_->done; }
  HttpAnswer answer() override { return state_->done ? state_->answer : HttpAnswer{}; }

 private:
  std::shared_ptr<CallState> state_;
};

}  // namespace

std::unique_ptr<HttpCall> startHttpCall(const HttpRequest& request) { return std::make_unique<WinHttpCall>(request); }

}  // namespace platform
