/*
 * The proxy listens on its own thread until it is destroyed and passes each submission on through
 * a fresh client.
 */
#include "league/holding_league.h"

#include <chrono>

namespace test {

// `server` is captured by reference, so it must outlive this object.
HoldingLeague::HoldingLeague(const LeagueProcess& server, int seconds) {
  proxy_.Post("/api/runs", [this, &server, seconds](const httplib::Request& request, httplib::Response& response) {
    ++received_;
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    httplib::Client real = server.client();
    const httplib::Headers headers{{"X-Morvandel-Secret", request.get_header_value("X-Morvandel-Secret")}};
    const httplib::Result answer = real.Post(("/api/runs?name=" + request.get_param_value("name")).c_str(), headers,
                                             request.body, "application/octet-stream");
    // When the real league gives no answer, the caller gets a 502 with an empty body.
    response.status = answer ? answer->status : 502;
    response.set_content(answer ? answer->body : std::string(), "application/json");
  });
  port_ = proxy_.bind_to_any_port("127.0.0.1");
  serving_ = std::thread([this] { proxy_.listen_after_bind(); });
}

// stop() lets the listening thread return; destroying it unjoined would end the program.
HoldingLeague::~HoldingLeague() {
  proxy_.stop();
  serving_.join();
}

}  // namespace test
