#!/usr/bin/env bash
# The game at its title against lbreakout2 (Debian's package, a game of the
# same kind drawn by SDL on the CPU) in one run, one after the other under
# one private Xvfb, both pinned to the same processors: CPU time of all the
# process's threads over a window (/proc utime + stime) after the title has
# settled, resident memory, and the time from launch to the first frame on
# screen (build/first-frame; the game with an empty cache folder each time,
# so that every launch is a first launch).
#
#   bench/against_lbreakout2.sh [--build DIR] [--runs N] [--pin CPUS]
#                               [--window S] [--settle S] [--launches N]
#
# Extra environment (MORVANDEL_DRAW=gl, ...) is passed on to the game.
set -u

here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
runs=3
pin=0,1
window=10
settle=4
launches=5
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --pin) pin=$2; shift 2 ;;
    --window) window=$2; shift 2 ;;
    --settle) settle=$2; shift 2 ;;
    --launches) launches=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--runs N] [--pin CPUS] [--window S] [--settle S] [--launches N]" >&2; exit 2 ;;
  esac
done
lbreakout=$(command -v lbreakout2 || echo /usr/games/lbreakout2)
for tool in Xvfb xdotool awk taskset "$lbreakout"; do
  command -v "$tool" >/dev/null || { echo "against_lbreakout2: needs $tool (apt-get install lbreakout2)" >&2; exit 2; }
done
first_frame="$build/first-frame"
[ -x "$build/morvandel" ] && [ -x "$first_frame" ] || { echo "against_lbreakout2: no game in $build" >&2; exit 2; }

work=$(mktemp -d)
server=""
program=""
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null && wait "$program" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/game" "$work/home"
# lbreakout2 talks on stdout, where first-frame prints its figure.
printf '#!/bin/sh\nexec %s "$@" >/dev/null 2>&1\n' "$lbreakout" >"$work/lbreakout2-quiet"
chmod +x "$work/lbreakout2-quiet"
cp "$build/morvandel" "$work/game/"
cp -r "$build/img" "$build/snd" "$work/game/"
fifo="$work/displayfd"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
server=$!
read -r -t 20 display <"$fifo" || { echo "against_lbreakout2: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"
xdotool mousemove 0 0

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
rss_mb() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
now() { date +%s.%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The command line of each program, with a fresh home and cache for the game.
command_of() {
  local cache="$work/cache-$RANDOM$RANDOM"
  case "$1" in
    morvandel) echo env HOME="$work/home" XDG_CONFIG_HOME="$cache/config" XDG_CACHE_HOME="$cache" \
      MESA_SHADER_CACHE_DIR="$cache/mesa" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null "$work/game/morvandel" ;;
    lbreakout2) echo env HOME="$work/home" SDL_AUDIODRIVER=dummy "$work/lbreakout2-quiet" ;;
  esac
}
title_of() { [ "$1" = morvandel ] && echo Morvandel || echo LBreakout2; }

# "cpu% rss" of one launch at its title.
title_figures() {
  # shellcheck disable=SC2046
  taskset -c "$pin" $(command_of "$1") >/dev/null 2>&1 &
  program=$!
  for _ in $(seq 1 200); do
    xdotool search --onlyvisible --name "^$(title_of "$1")" >/dev/null 2>&1 && break
    sleep 0.05
  done
  sleep "$settle"
  local t0 c0 t1 c1
  t0=$(now); c0=$(cpu_ticks "$program")
  sleep "$window"
  t1=$(now); c1=$(cpu_ticks "$program")
  local rss
  rss=$(rss_mb "$program")
  kill "$program" 2>/dev/null; wait "$program" 2>/dev/null; program=""
  awk -v c="$((c1 - c0))" -v hz="$ticks_per_second" -v t0="$t0" -v t1="$t1" -v rss="$rss" \
    'BEGIN { printf "%.1f %s\n", 100 * c / hz / (t1 - t0), rss }'
}

for name in morvandel lbreakout2; do : >"$work/$name.title"; : >"$work/$name.launch"; done
for run in $(seq 1 "$runs"); do
  for name in morvandel lbreakout2; do
    figures=$(title_figures "$name")
    echo "run $run, $name: title ${figures% *}% of one core, ${figures#* } MB resident"
    echo "$figures" >>"$work/$name.title"
  done
done
for _ in $(seq 1 "$launches"); do
  for name in morvandel lbreakout2; do
    # shellcheck disable=SC2046
    "$first_frame" "$(title_of "$name")" taskset -c "$pin" $(command_of "$name") 2>/dev/null >>"$work/$name.launch"
  done
done
for name in morvandel lbreakout2; do
  echo "median of $runs, $name: title $(awk '{ print $1 }' "$work/$name.title" | median)% of one core," \
    "$(awk '{ print $2 }' "$work/$name.title" | median) MB resident; launch to the first frame" \
    "$(median <"$work/$name.launch") s (of $launches: $(tr '\n' ' ' <"$work/$name.launch"))"
done
