#include "league/league_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <stdexcept>
#include <thread>

#include "game/sim_runner.h"

namespace test {
namespace {

std::string fileText(const std::string& path) {
  const std::vector<unsigned char> bytes = fileExists(path) ? readFile(path) : std::vector<unsigned char>{};
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

LeagueProcess::LeagueProcess(const std::vector<std::string>& args) {
  const std::string errorsPath = dir_.file("stderr.txt");
  std::vector<std::string> argv{MORVANDEL_LEAGUE, "--listen", "127.0.0.1:0"};
  argv.insert(argv.end(), args.begin(), args.end());
  pid_ = fork();
  if (pid_ == 0) {
    const int fd = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    execv(raw[0], raw.data());
    _exit(127);
  }
  const std::string listening = "serving http://127.0.0.1:";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string text = fileText(errorsPath);
    const std::size_t at = text.find(listening);
    const std::size_t end = at == std::string::npos ? at : text.find('/', at + listening.size());
    if (end != std::string::npos) {
      port_ = std::stoi(text.substr(at + listening.size(), end - at - listening.size()));
      return;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("morvandel-league ended at start: " + text);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  throw std::runtime_error("morvandel-league said nothing of listening: " + fileText(errorsPath));
}

LeagueProcess::~LeagueProcess() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

void LeagueProcess::kill9() {
  ::kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

httplib::Client LeagueProcess::client() const {
  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(120, 0);
  client.set_tcp_nodelay(true);
  return client;
}

std::string LeagueProcess::errors() const { return fileText(dir_.file("stderr.txt")); }

bool LeagueProcess::waitForError(const std::string& text, int seconds) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (errors().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

httplib::Result postRun(httplib::Client& client, const std::string& name, const std::string& secret,
                        const std::string& replay) {
  const httplib::Headers headers{{"X-Morvandel-Secret", secret}};
  return client.Post(("/api/runs?name=" + httplib::detail::encode_query_param(name)).c_str(), headers, replay,
                     "application/octet-stream");
}

int leagueCommand(const std::string& args, std::string& out) {
  return runCommand(std::string(MORVANDEL_LEAGUE) + " " + args + " 2>&1", &out);
}

SimReplay simReplay(const std::string& keys) {
  TempDir dir;
  const SimRun run = runSim(dir, keys, "--frames 200000");
  if (run.status != 0) throw std::runtime_error("the simulator failed: " + run.stderrText);
  const Json last = run.last();
  if (last.at("mode").get<int>() != 2) throw std::runtime_error("the key script's run did not end");
  SimReplay replay;
  replay.bytes = fileText(dir.file("replay.dat"));
  replay.score = last.at("score").get<int>();
  replay.level = last.at("level").get<int>();
  replay.ticks = last.at("playTicks").get<long long>();
  return replay;
}

std::string tappingKeys(int pace, int frames) {
  std::string keys = "1 1\n2 0\n";
  for (int f = 40; f < frames; f += pace) keys += std::to_string(f) + " 1\n" + std::to_string(f + 6) + " 0\n";
  return keys;
}

}  // namespace test
