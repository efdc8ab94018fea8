// The rules never drift: fixed key scripts, run one after another in one
// folder, must give byte for byte the traces, "score.dat" and "replay.dat"
// recorded in golden/references.txt (SHA-256 digests), with the last JSON
// line of each run kept beside them so that a failure names what changed.
//
// To record the references again from another build's simulator:
//   MORVANDEL_GOLDEN_RECORD=/path/to/morvandel-sim build/tests_game --gtest_filter='GoldenTrace.*'
// To check another build's simulator against them (the one built for node):
//   MORVANDEL_GOLDEN_SIM='node build-web/morvandel-sim.js' build/tests_game --gtest_filter='GoldenTrace.*'
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/golden_steps.h"
#include "sim_runner.h"

namespace {

using test::quoted;
using test::TempDir;

const std::string kGolden = std::string(MORVANDEL_SOURCE_DIR) + "/tests/game/golden/";

using golden::Step;
using golden::kSteps;

struct Reference {
  std::string trace, score, replay;  // SHA-256 in hex, "-" for a missing file
};

std::string digestOf(const std::string& path) {
  if (!test::fileExists(path)) return "-";
  std::string out;
  if (test::runCommand("sha256sum " + quoted(path), &out) != 0) return "?";
  return out.substr(0, out.find(' '));
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::map<std::string, Reference> readReferences() {
  std::map<std::string, Reference> refs;
  std::istringstream in(readText(kGolden + "references.txt"));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    Reference r;
    fields >> name >> r.trace >> r.score >> r.replay;
    refs[name] = r;
  }
  return refs;
}

std::string shown(const test::Json& v) {
  if (v.is_array()) return "an array of " + std::to_string(v.size());
  if (v.is_object()) return "an object";
  return v.dump();
}

// Names the top-level fields whose values differ between two JSON lines.
std::string differences(const std::string& expected, const std::string& actual) {
  if (expected.empty() || actual.empty()) return " (empty)";
  const test::Json e = test::Json::parse(expected);
  const test::Json a = test::Json::parse(actual);
  std::string out;
  for (const std::string& key : test::keysOf(e)) {
    if (!a.contains(key)) {
      out += "\n  " + key + ": missing";
    } else if (e.at(key) != a.at(key)) {
      out += "\n  " + key + ": expected " + shown(e.at(key)) + ", got " + shown(a.at(key));
    }
  }
  return out;
}

TEST(GoldenTrace, FixedScriptsGiveTheRecordedTracesAndFiles) {
  const char* record = std::getenv("MORVANDEL_GOLDEN_RECORD");
  const char* other = std::getenv("MORVANDEL_GOLDEN_SIM");
  const std::string sim = record ? record : other ? other : MORVANDEL_SIM;
  const std::map<std::string, Reference> refs = record ? std::map<std::string, Reference>{} : readReferences();
  std::string recorded = "# step trace score.dat replay.dat (SHA-256; - for no file)\n";

  TempDir dir;
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.name);
    std::string command = sim + " --dir " + quoted(dir.path());
    if (*step.keys) command += " --keys " + quoted(kGolden + step.keys);
    command += std::string(" ") + step.args + " >" + quoted(dir.file("trace.jsonl"));
    ASSERT_EQ(test::runCommand(command), 0) << command;
    std::string last;
    ASSERT_EQ(test::runCommand("tail -n 1 " + quoted(dir.file("trace.jsonl")), &last), 0);

    const Reference got{digestOf(dir.file("trace.jsonl")), digestOf(dir.file("score.dat")),
                        digestOf(dir.file("replay.dat"))};
    if (record) {
      recorded += std::string(step.name) + " " + got.trace + " " + got.score + " " + got.replay + "\n";
      test::writeText(kGolden + step.name + ".last.json", last);
      continue;
    }
    const auto ref = refs.find(step.name);
    ASSERT_NE(ref, refs.end()) << "no reference for " << step.name;
    const std::string expectedLast = readText(kGolden + step.name + ".last.json");
    EXPECT_EQ(got.trace, ref->second.trace) << "the trace changed; last line:" << differences(expectedLast, last);
    EXPECT_EQ(last, expectedLast);
    EXPECT_EQ(got.score, ref->second.score) << "score.dat changed";
    EXPECT_EQ(got.replay, ref->second.replay) << "replay.dat changed";
  }
  if (record) test::writeText(kGolden + "references.txt", recorded);
}

// The simulator checked (another build's, or this one's again) prints the
// digest lines of this build's simulator for the longest golden run: the
// whole state agrees frame by frame, not only the traced part of it.
TEST(GoldenTrace, TheLiveRunHasThisBuildsDigestEveryFrame) {
  const char* other = std::getenv("MORVANDEL_GOLDEN_SIM");
  const std::string sim = other ? other : MORVANDEL_SIM;
  const std::string args = " --keys " + quoted(kGolden + "live.keys") + " --digest --frames 37700";
  TempDir mine, theirs;
  test::OutputSummary expected, got;
  ASSERT_EQ(test::runCommand(std::string(MORVANDEL_SIM) + " --dir " + quoted(mine.path()) + args, expected), 0);
  ASSERT_EQ(test::runCommand(sim + " --dir " + quoted(theirs.path()) + args, got), 0) << sim;
  std::uint64_t lineBytes = 0;  // a line a frame: "N ", 16 digits, the line end
  for (int frame = 1; frame <= 37700; ++frame) lineBytes += std::to_string(frame).size() + 18;
  EXPECT_EQ(expected.bytes, lineBytes);
  EXPECT_TRUE(got == expected) << "the digests differ; last lines " << got.lastLine << " and " << expected.lastLine;
}

}  // namespace
