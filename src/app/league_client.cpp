/*
 * Runs pass through the outbox on their way to the league: submit stores one, and poll, called
 * repeatedly, sends them one request at a time through start. When an answer is in, finish removes
 * the entry, leaves it waiting or sets it aside. The file names in inFlight_ and latest_ tell
 * whether an answer concerns the run that line_ speaks of. While paused_ is set nothing is sent,
 * until submit or a new address clears it.
 */
#include "app/league_client.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/league_secret.h"

namespace {

// The value after `"key":` in a flat JSON object, as text (a string's
// quotes removed); empty when it is not there.
std::string jsonField(const std::string& body, const std::string& key) {
  const std::size_t at = body.find("\"" + key + "\"");
  if (at == std::string::npos) return std::string();
  // The 2 steps over the key's quotes. In {"rank": 12} the search then finds the colon, skips the
  // space and yields "12".
  std::size_t p = body.find(':', at + key.size() + 2);
  if (p == std::string::npos) return std::string();
  p = body.find_first_not_of(" \t\r\n", p + 1);
  if (p == std::string::npos) return std::string();
  if (body[p] == '"') {
    const std::size_t end = body.find('"', p + 1);
    return end == std::string::npos ? std::string() : body.substr(p + 1, end - p - 1);
  }
  const std::size_t end = body.find_first_of(",} \t\r\n", p);
  return body.substr(p, end == std::string::npos ? std::string::npos : end - p);
}

// A name for the request's query: every byte but letters and digits escaped.
std::string queryEscaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // Without the cast, a byte such as 0xC3 could be negative and print as more than two hex
    // digits; as unsigned it gives %C3.
    const unsigned char u = static_cast<unsigned char>(c);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      out += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", u);
      out += escaped;
    }
  }
  return out;
}

// GAME OVER's words for a refusal's code.
const char* refusalWords(const std::string& code) {
  if (code == "name_taken") return "NAME TAKEN";
  if (code == "bad_name") return "BAD NAME";
  if (code == "no_game_over" || code == "not_a_replay" || code == "too_many_events") return "NOT A RUN";
  return "REFUSED";
}

}  // namespace

// A missing rank and one that does not start with a number both give 0.
int answeredRank(const std::string& body) {
  const std::string rank = jsonField(body, "rank");
  return rank.empty() ? 0 : std::atoi(rank.c_str());
}

std::string answeredError(const std::string& body) { return jsonField(body, "error"); }

LeagueClient::LeagueClient(std::string outboxFolder, std::string secretFolder)
    : outbox_(std::move(outboxFolder)), secretFolder_(std::move(secretFolder)) {}

// The line is built anew each time, so no rank or reason of an earlier run stays in it. A reason
// too long for its field is cut to fit.
void LeagueClient::say(FrameLeagueState state, const char* reason, int rank) {
  line_ = FrameLeague{};
  line_.state = state;
  line_.rank = rank;
  std::snprintf(line_.reason, sizeof line_.reason, "%s", reason);
}

void LeagueClient::setAddress(const std::string& url) {
  // Giving the same address again must not lift a pause; only a changed one does.
  if (url == url_) return;
  url_ = url;
  paused_ = false;
}

void LeagueClient::submit(const std::vector<unsigned char>& replay, const std::string& name) {
  // From here an earlier run still in flight no longer matches latest_, so its answer cannot
  // overwrite this run's line.
  latest_.clear();
  if (url_.empty()) {
    line_ = FrameLeague{};
    return;
  }
  paused_ = false;
  // A run without a name never enters the outbox, though it has already lifted the pause for those
  // waiting there.
  if (name.empty()) return say(FrameLeagueState::NotSent, "NO NAME: SET ONE IN F2");
  std::string error;
  latest_ = outbox_.add(name, replay, error);
  if (latest_.empty()) {
    std::fprintf(stderr, "morvandel: the run was not kept for the league (%s)\n",
                 error == "full" ? "its outbox holds the most runs it keeps" : error.c_str());
    return say(FrameLeagueState::NotSent, error == "full" ? "OUTBOX FULL" : "CANNOT KEEP IT");
  }
  say(FrameLeagueState::Sending);
}

void LeagueClient::poll() {
  if (call_ && call_->finished()) {
    // Copied out before reset destroys the call it came from.
    const platform::HttpAnswer answer = call_->answer();
    call_.reset();
    finish(answer);
  }
  // Tested after finish, which may just have set paused_.
  if (call_ || paused_ || url_.empty()) return;
  // The run just played first, then the oldest.
  std::vector<std::string> waiting = outbox_.waiting();
  if (waiting.empty()) return;
  // waiting() sorts its zero-padded numbers, so the front is the lowest, the oldest run.
  std::string next = waiting.front();
  for (const std::string& file : waiting) {
    if (file == latest_) next = file;
  }
  OutboxRun run;
  // A damaged entry has been set aside by read and will not be listed again; one that merely could
  // not be read stays and is tried at a later poll.
  if (!outbox_.read(next, run)) {
    if (next == latest_) say(FrameLeagueState::NotSent, "CANNOT READ IT");
    return;
  }
  start(run);
}

void LeagueClient::start(const OutboxRun& run) {
  if (secret_.empty()) {
    std::string error;
    secret_ = leagueSecret(secretFolder_, error);
    if (secret_.empty()) {
      std::fprintf(stderr, "morvandel: no league secret (%s); runs wait in the outbox\n", error.c_str());
      // Without the pause each poll would ask for the secret again and print the same message.
      paused_ = true;
      if (run.file == latest_) say(FrameLeagueState::NotSent, "NO SECRET");
      return;
    }
  }
  platform::HttpRequest request;
  request.method = "POST";
  request.url = url_ + "/api/runs?name=" + queryEscaped(run.name);
  request.headers = {{"X-Morvandel-Secret", secret_}};
  request.body = run.replay;
  inFlight_ = run.file;
  call_ = platform::startHttpCall(request);
}

void LeagueClient::finish(const platform::HttpAnswer& answer) {
  // Compared before the move, which leaves inFlight_ with no dependable value.
  const bool latest = inFlight_ == latest_;
  const std::string file = std::move(inFlight_);
  inFlight_.clear();
  if (answer.status == 200 || answer.status == 201) {
    outbox_.remove(file);
    if (latest) {
      latest_.clear();
      say(FrameLeagueState::Ranked, "", answeredRank(answer.body));
    }
    return;
  }
  // Status 0 means no answer came. The entry stays in the outbox, and latest_ stays set so that
  // this run goes first once sending resumes.
  if (answer.status == 0 || answer.status == 429 || answer.status >= 500) {
    // The league is away or busy: the run waits for the next start.
    paused_ = true;
    if (answer.status == 0) std::fprintf(stderr, "morvandel: the league did not answer (%s)\n", answer.error.c_str());
    if (latest) say(FrameLeagueState::NotSent, answer.status == 0 ? "NO ANSWER, KEPT" : "LEAGUE BUSY, KEPT");
    return;
  }
  // Refused for good: kept aside, never sent again.
  const std::string code = answeredError(answer.body);
  std::fprintf(stderr, "morvandel: the league refused a run (%d %s)\n", answer.status, code.c_str());
  // The added ending takes the file out of what waiting() lists: 00000007.run becomes
  // 00000007.run.refused.
  outbox_.setAside(file, "refused");
  if (latest) {
    latest_.clear();
    say(FrameLeagueState::NotSent, refusalWords(code));
  }
}
