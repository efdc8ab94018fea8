// The real program under a real X server: after a burst of input a person
// can make (the mouse moved wildly, a key hammered), a close or SIGTERM ends
// the game within moments, not after the burst has trickled through.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

// $1 game, $2 x11-close, $3 folder, $4 $5 the burst ("moves N" or "taps N"), $6 "close" or "term".
// Prints "exit=N after=MS" or "still-running".
constexpr const char* kBurstScript = R"sh(set -u
"$1" > "$3/game.log" 2>&1 & pid=$!
wid=
for i in $(seq 1 300); do
  wid=$(xdotool search --name '^Morvandel( - |$)' 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  sleep 0.1
done
if [ -z "$wid" ]; then echo no-window; kill -9 $pid; exit 3; fi
xdotool mousemove --window "$wid" 300 200
if [ "$4" = moves ]; then
  # A thousand moves per xdotool run, between two points of the window.
  chunk=$(for i in $(seq 1 500); do printf ' mousemove 500 380 mousemove 100 100'; done)
  for i in $(seq 1 $(( $5 / 1000 ))); do xdotool $chunk; done
else
  # A key the game never reads, hammered: presses, releases and text input.
  xdotool key --delay 0 --repeat "$5" x
fi
start=$(date +%s%N)
if [ "$6" = term ]; then kill -TERM $pid; else "$2" Morvandel; fi
for i in $(seq 1 450); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then kill -9 $pid; echo still-running; exit 9; fi
wait $pid; status=$?
echo "exit=$status after=$(( ($(date +%s%N) - start) / 1000000 ))"
)sh";

TEST(EventBurst, CloseAndSigtermAfterABurstEndTheGameAtOnce) {
  struct Case {
    const char* name;
    const char* burst;
    const char* end;
  };
  const Case cases[] = {
      {"10000 moves, then the close button", "moves 10000", "close"},
      {"10000 moves, then SIGTERM", "moves 10000", "term"},
      {"5000 key taps, then the close button", "taps 5000", "close"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const std::string script = dir.file("burst.sh");
    test::writeText(script, kBurstScript);
    std::string out;
    // As in the window-close test: the GL driver's leftovers at unload are not ours.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 " + std::string(MORVANDEL_WITH_XVFB) +
                                " bash " + script + " " + MORVANDEL_GAME + " " + MORVANDEL_X11_CLOSE + " " +
                                dir.path() + " " + c.burst + " " + c.end + " 2>&1";
    test::runCommand(command, &out);
    const std::vector<unsigned char> log = test::readFile(dir.file("game.log"));
    // The wait's ceiling (45 s, for a start-up slowed by a busy machine) is
    // far above the moment the close takes, and far below the minutes such
    // a burst used to hold it back.
    EXPECT_NE(out.find("exit=0"), std::string::npos) << c.name << ": " << out << std::string(log.begin(), log.end());
    std::printf("%s: %s", c.name, out.c_str());
  }
}

}  // namespace
