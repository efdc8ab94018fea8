// Runs morvandel-sim in a folder with a key script and reads its JSON lines.
#pragma once

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace test {

// One line of the simulator's output; objects keep their fields in the
// order written, which the tests check. Read fields with at(), which throws
// on a missing one.
using Json = nlohmann::ordered_json;

// The names of an object's fields, in the order written.
inline std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& field : object.items()) keys.push_back(field.key());
  return keys;
}

struct SimRun {
  int status = -1;
  std::vector<std::string> lines;  // raw stdout lines
  std::string stderrText;

  Json line(std::size_t i) const { return Json::parse(lines.at(i)); }
  Json last() const { return Json::parse(lines.at(lines.size() - 1)); }
  std::vector<Json> all() const {
    std::vector<Json> out;
    out.reserve(lines.size());
    for (const std::string& l : lines) out.push_back(Json::parse(l));
    return out;
  }
};

inline std::string quoted(const std::string& s) { return "'" + s + "'"; }

// `script` is written to dir/keys.txt unless empty; `args` are added as given.
inline SimRun runSim(const TempDir& dir, const std::string& script, const std::string& args) {
  std::string command = std::string(MORVANDEL_SIM) + " --dir " + quoted(dir.path());
  if (!script.empty()) {
    writeText(dir.file("keys.txt"), script);
    command += " --keys " + quoted(dir.file("keys.txt"));
  }
  command += " " + args + " 2>" + quoted(dir.file("stderr.txt"));
  SimRun run;
  std::string out;
  run.status = runCommand(command, &out);
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) run.lines.push_back(l);
  const std::vector<unsigned char> err = readFile(dir.file("stderr.txt"));
  run.stderrText.assign(err.begin(), err.end());
  return run;
}

}  // namespace test
