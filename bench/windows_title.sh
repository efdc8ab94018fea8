#!/usr/bin/env bash
# The Windows game under wine at its title: frames a second (Mesa's own
# counter) and CPU of the game's process (all threads, utime + stime from
# /proc over a window) and of the prefix's wineserver, in a private Xvfb
# with jwm. Prints each run and the medians.
#
#   bench/windows_title.sh [--runs N] [--window S] [--pin CPUS]
#
# Needs `make windows` and the test prefix (build/wine-prefix, made by the
# first `make test`, or by tests/windows/make-prefix.sh).
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
runs=3 window=5 pin=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --window) window=$2; shift 2 ;;
    --pin) pin=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--window S] [--pin CPUS]" >&2; exit 2 ;;
  esac
done
export WINEPREFIX=$here/build/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
bash "$here/tests/windows/make-prefix.sh" "$WINEPREFIX" || exit 1
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

# One run, inside its own X server: "cpu% server-cpu% fps".
cat >"$work/run.sh" <<'RUN'
set -u
ticks=$(getconf CLK_TCK)
cpu() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
now() { date +%s.%N; }
hud=$(mktemp -d "$WORK/hud.XXXX")
env GALLIUM_HUD=fps GALLIUM_HUD_VISIBLE=false GALLIUM_HUD_PERIOD=1 GALLIUM_HUD_DUMP_DIR="$hud" \
  ${PIN:+taskset -c $PIN} wine "$GAME" >"$WORK/game.log" 2>&1 &
game=$!
xdotool mousemove 0 0
# Searched again until it is there (a search fails when a window it walks goes).
wid=""
for _ in $(seq 1 600); do
  wid=$(xdotool search --onlyvisible --name '^Morvandel( - .*)?$' 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "no window" >&2; exit 1; }
sleep 3  # past start-up and the title's fade
server=$(pgrep -n wineserver)  # "wineserver64" on Debian
t0=$(now); g0=$(cpu "$game"); s0=$(cpu "$server")
sleep "$WINDOW"
t1=$(now); g1=$(cpu "$game"); s1=$(cpu "$server")
"$CLOSE" Morvandel
wait "$game"
wineserver -k; wineserver -w
fps=$(tail -n "$WINDOW" "$hud/fps" | awk '{ s += $NF; n++ } END { if (n) printf "%.0f", s / n; else print "-" }')
awk -v g=$((g1 - g0)) -v s=$((s1 - s0)) -v hz="$ticks" -v t0="$t0" -v t1="$t1" -v fps="$fps" \
  'BEGIN { printf "%.1f %.1f %s\n", 100 * g / hz / (t1 - t0), 100 * s / hz / (t1 - t0), fps }'
RUN
: >"$work/results"
for i in $(seq 1 "$runs"); do
  MORVANDEL_XVFB_WM=jwm WORK=$work WINDOW=$window PIN=$pin GAME="$here/build-windows/morvandel.exe" \
    CLOSE="$here/build/x11-close" bash "$here/tests/tools/with-xvfb.sh" bash "$work/run.sh" | tee -a "$work/results" |
    awk -v i="$i" '{ print "run " i ": game " $1 "% of one core, wineserver " $2 "%, " $3 " fps" }'
done
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "median: game $(cut -d' ' -f1 "$work/results" | median)% of one core," \
  "wineserver $(cut -d' ' -f2 "$work/results" | median)%, $(cut -d' ' -f3 "$work/results" | median) fps"
