#!/usr/bin/env bash
# What the real game costs a player's machine, measured the way a system
# monitor does: CPU time of all the process's threads from /proc (utime +
# stime over a window), resident memory, frames a second as the X server
# receives them (build/frame-counter: the window's damage), fragments a frame
# from Mesa's own counter; also the time from launch to the
# first frame on screen (build/first-frame), once with an empty shader cache
# and then the median of later launches. The game runs under a private Xvfb
# (-displayfd), drawn the way the game chooses (on a machine without a GPU its
# own CPU rasteriser; MORVANDEL_DRAW=gl for Mesa's llvmpipe), first at the
# title and then in a run on a
# full board: the replay of a fixed run (tests/render/golden/run.keys),
# fast-forwarded with Ctrl to where its board is full, then at normal speed.
#
#   bench/desktop_cpu.sh [--build DIR] [--runs N] [--pin CPUS] [--window S]
#                        [--startup-only] [--launches N] [--against DIR]
#                        [--scale N | --fullscreen WxH]
#
# --pin 0,1 runs the game (not the X server) on those processors, as
# `taskset -c 0,1` would. Each figure is printed for every run and as the
# median of the runs. Extra environment (LP_NUM_THREADS=..., ...) is passed on.
# --startup-only times the launches and nothing else; --launches sets how many
# follow the first (default 3 a run, at least 9). --against DIR times another
# build's game (DIR/morvandel with its img/ and snd/) too, launch by launch and
# run by run in turn with this one, each with a shader cache of its own, so
# that both meet the same load on a shared machine. The CPU and frame rate are
# measured with no Mesa counter on, and fragments a frame in a launch
# of their own (see session below). --scale N opens the window N times 640 x
# 480 (on a screen it fits); --fullscreen WxH runs the game fullscreen on a
# screen of that size under a window manager (jwm), which grants it. Both
# builds get the same options.
set -u

here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
runs=3
pin=""
window=5
startup_only=""
launches=""
against=""
scale=1
fullscreen=""

while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --pin) pin=$2; shift 2 ;;
    --window) window=$2; shift 2 ;;
    --startup-only) startup_only=1; shift ;;
    --launches) launches=$2; shift 2 ;;
    --against) against=$2; shift 2 ;;
    --scale) scale=$2; shift 2 ;;
    --fullscreen) fullscreen=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--runs N] [--pin CPUS] [--window SECONDS]" \
      "[--startup-only] [--launches N] [--against DIR] [--scale N | --fullscreen WxH]" >&2; exit 2 ;;
  esac
done

case "$scale" in 1 | 2 | 3 | 4) ;; *) echo "desktop_cpu: --scale takes 1 to 4" >&2; exit 2 ;; esac
if [ -n "$fullscreen" ]; then
  screen_width=${fullscreen%x*}
  screen_height=${fullscreen#*x}
  case "$screen_width$screen_height" in '' | *[!0-9]*) echo "desktop_cpu: --fullscreen takes WxH" >&2; exit 2 ;; esac
  game_args=(--fullscreen)
  command -v jwm >/dev/null || { echo "desktop_cpu: --fullscreen needs jwm" >&2; exit 2; }
  # Where the picture lies on the screen: the largest 4:3 rectangle, centred.
  if [ $((screen_width * 3)) -le $((screen_height * 4)) ]; then
    view_width=$screen_width; view_height=$((screen_width * 3 / 4))
  else
    view_width=$((screen_height * 4 / 3)); view_height=$screen_height
  fi
  view_x=$(((screen_width - view_width) / 2)); view_y=$(((screen_height - view_height) / 2))
else
  # A screen the window fits on, with room to spare.
  screen_width=$((640 * scale + 160)); screen_height=$((480 * scale + 120))
  game_args=()
  [ "$scale" = 1 ] || game_args=(--scale "$scale")
  view_width=$((640 * scale)); view_height=$((480 * scale)); view_x=0; view_y=0
fi
# A client pixel of the picture as a pixel of the game's window.
window_x() { echo $((view_x + $1 * view_width / 640)); }
window_y() { echo $((view_y + $1 * view_height / 480)); }

for tool in Xvfb xdotool awk; do
  command -v "$tool" >/dev/null || { echo "desktop_cpu: needs $tool" >&2; exit 2; }
done
[ -x "$build/morvandel" ] && [ -x "$build/morvandel-sim" ] || { echo "desktop_cpu: no game in $build" >&2; exit 2; }
first_frame="$here/build/first-frame"
frame_counter="$here/build/frame-counter"
[ -x "$first_frame" ] && [ -x "$frame_counter" ] || { echo "desktop_cpu: no $first_frame or $frame_counter (make build)" >&2; exit 2; }
[ -z "$against" ] || [ -x "$against/morvandel" ] || { echo "desktop_cpu: no game in $against" >&2; exit 2; }

ticks_per_second=$(getconf CLK_TCK)
work=$(mktemp -d)
server=""
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null && wait "$game" 2>/dev/null
  [ -n "${manager:-}" ] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  [ -n "${KEEP:-}" ] && echo "$work" || rm -rf "$work"
}
trap cleanup EXIT

# The game in a folder of its own, with the saves of the fixed run beside it
# (and where an XDG layout would look for them), so that the real hiscores
# are never touched and the menu offers the replay.
mkdir -p "$work/game" "$work/xdg/morvandel"
cp "$build/morvandel" "$work/game/"
cp -r "$build/img" "$build/snd" "$work/game/"
"$build/morvandel-sim" --dir "$work/game" --keys "$here/tests/render/golden/run.keys" --frames 6000 >/dev/null ||
  { echo "desktop_cpu: the simulator failed" >&2; exit 1; }
cp "$work/game/score.dat" "$work/game/replay.dat" "$work/xdg/morvandel/"
if [ -n "$against" ]; then
  mkdir -p "$work/against"
  cp "$against/morvandel" "$work/against/"
  cp -r "$against/img" "$against/snd" "$work/against/"
fi

fifo="$work/displayfd"
mkfifo "$fifo"
# -noreset: the game must not meet a server resetting after xdotool leaves.
Xvfb -displayfd 3 -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
server=$!
read -r -t 20 display <"$fifo" || { echo "desktop_cpu: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"
manager=""
if [ -n "$fullscreen" ]; then
  jwm >/dev/null 2>&1 &
  manager=$!
  # An EWMH window manager announces itself on the root window.
  for _ in $(seq 1 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
fi
# The pointer stays off the game window: over it, it would mark the menu row
# under it.
xdotool mousemove 0 0

# CPU seconds (all threads, live and exited) of a process so far.
cpu_ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
rss_mb() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
now() { date +%s.%N; }

# Percent of one core used over `window` seconds.
measure_cpu() {
  local t0 c0 t1 c1
  t0=$(now); c0=$(cpu_ticks "$game")
  sleep "$window"
  t1=$(now); c1=$(cpu_ticks "$game")
  awk -v c="$((c1 - c0))" -v hz="$ticks_per_second" -v t0="$t0" -v t1="$t1" \
    'BEGIN { printf "%.1f", 100 * c / hz / (t1 - t0) }'
}

# The mean of the last `window` values in a Mesa HUD dump file (one value a
# period of a second).
hud_mean() {
  tail -n "$window" "$1" 2>/dev/null | awk '{ s += $NF; n++ } END { if (n) printf "%.0f", s / n; else print "-" }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/results"
: >"$work/results-against"
: >"$work/startup"
: >"$work/startup-against"
# Settings of its own, so that no player's (a larger window, say) apply;
# and a shader cache of its own, so that its first launch is a first
# launch on a new machine (llvmpipe compiles every shader the first frame
# draws with) and the others start as a player's later launches do.
mkdir -p "$work/config" "$work/shader-cache" "$work/shader-cache-against"
base_env=(env LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe XDG_CONFIG_HOME="$work/config"
  MESA_SHADER_CACHE_DIR="$work/shader-cache" XDG_DATA_HOME="$work/xdg" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null)
# Seconds from launch to the first frame of the game in folder $1 (default
# this build's), with the shader cache $2.
launch_to_first_frame() {
  local game=${1:-$work/game} cache=${2:-$work/shader-cache}
  if [ -n "$pin" ]; then
    "$first_frame" Morvandel taskset -c "$pin" "${base_env[@]}" MESA_SHADER_CACHE_DIR="$cache" "$game/morvandel" \
      "${game_args[@]}" 2>/dev/null
  else
    "$first_frame" Morvandel "${base_env[@]}" MESA_SHADER_CACHE_DIR="$cache" "$game/morvandel" "${game_args[@]}" 2>/dev/null
  fi
}
cold=$(launch_to_first_frame)
[ -n "$against" ] && cold_against=$(launch_to_first_frame "$work/against" "$work/shader-cache-against")
# Start-up varies more than the rest: at least 9 launches.
[ -n "$launches" ] || launches=$((runs * 3 > 9 ? runs * 3 : 9))
for _ in $(seq 1 "$launches"); do
  launch_to_first_frame >>"$work/startup"
  [ -n "$against" ] && launch_to_first_frame "$work/against" "$work/shader-cache-against" >>"$work/startup-against"
done
echo "start-up to the first frame, s: first launch (empty shader cache) $cold;" \
  "$launches later launches: $(tr '\n' ' ' <"$work/startup")(median $(median <"$work/startup"))"
[ -n "$against" ] && echo "start-up of $against, in turn with the above, s: first launch (empty shader cache)" \
  "$cold_against; $launches later launches: $(tr '\n' ' ' <"$work/startup-against")(median $(median <"$work/startup-against"))"
[ -n "$startup_only" ] && exit 0
# One launch: the title, then the replay on a full board. Prints title CPU,
# resident memory and the HUD value, then the same in play. $1 is the HUD
# counter: "fps" for the CPU runs, "ps-invocations" for fragments a frame;
# $2 the game's folder (default this build's).
# Only fps may run while the CPU is measured: a counter query such as
# ps-invocations puts work in every 64 x 64 tile that llvmpipe's linear path
# cannot do, so every tile then takes the slower exact path a player's game
# never takes there.
session() {
  local counter=$1 folder=${2:-$work/game} hud dump
  hud=$(mktemp -d "$work/hud.XXXX")
  dump="$hud/${counter//-/_}"
  local cache=$work/shader-cache
  [ "$folder" = "$work/game" ] || cache=$work/shader-cache-against
  launch=("${base_env[@]}" MESA_SHADER_CACHE_DIR="$cache")
  # Frames a second come from the X server's side (the window's damage),
  # which sees every frame however the game puts it there: a GL swap, or
  # its own image of a larger window. Mesa's HUD counts swaps alone.
  [ "$counter" = fps ] || launch+=(GALLIUM_HUD="$counter" GALLIUM_HUD_VISIBLE=false GALLIUM_HUD_PERIOD=1
    GALLIUM_HUD_DUMP_DIR="$hud")
  [ -n "$pin" ] && launch=(taskset -c "$pin" "${launch[@]}")
  "${launch[@]}" "$folder/morvandel" "${game_args[@]}" >/dev/null 2>&1 &
  game=$!
  local counter_pid=""
  if [ "$counter" = fps ]; then
    "$frame_counter" Morvandel "$dump" "$game" &
    counter_pid=$!
  fi
  local wid=""
  for _ in $(seq 1 200); do
    wid=$(xdotool search --onlyvisible --name '^Morvandel( - .*)?$' 2>/dev/null | head -n 1)
    [ -n "$wid" ] && break
    sleep 0.05
  done
  [ -n "$wid" ] || { echo "desktop_cpu: no game window" >&2; exit 1; }
  sleep 2  # past start-up and the title's fade

  local title_cpu title_rss title_hud play_cpu play_rss play_hud
  title_cpu=$(measure_cpu)
  title_rss=$(rss_mb "$game")
  title_hud=$(hud_mean "$dump")

  # "HISCORE REPLAY": the pointer moved onto its row (client y 342, view y
  # -0.32) marks it, a short tap of Space chooses it; Ctrl then runs the
  # replay ten ticks a frame up to where the board is full. Each key is held
  # over a few ticks, so that a tick sees it.
  xdotool windowfocus --sync "$wid"
  xdotool mousemove --window "$wid" "$(window_x 320)" "$(window_y 342)"
  sleep 0.2
  xdotool keydown space; sleep 0.05; xdotool keyup space
  sleep 0.5
  xdotool keydown ctrl
  sleep 7
  xdotool keyup ctrl
  sleep 0.5
  kill -0 "$game" 2>/dev/null || { echo "desktop_cpu: the game ended before the replay" >&2; exit 1; }
  play_cpu=$(measure_cpu)
  play_rss=$(rss_mb "$game")

  play_hud=$(hud_mean "$dump")
  kill "$game" 2>/dev/null
  wait "$game" 2>/dev/null
  game=""
  [ -n "$counter_pid" ] && wait "$counter_pid" 2>/dev/null
  [ "$counter" = fps ] || play_hud=$(hud_mean "$dump")
  echo "$title_cpu $title_rss $title_hud $play_cpu $play_rss $play_hud"
}

# One CPU run of the game in folder $2, printed as "$1" and added to the
# results file $3.
cpu_run() {
  session fps "$2" >"$work/session"
  read -r title_cpu title_rss title_fps play_cpu play_rss play_fps <"$work/session"
  echo "$1: title ${title_cpu}% cpu, ${title_rss} MB, ${title_fps} fps;" \
    "play ${play_cpu}% cpu, ${play_rss} MB, ${play_fps} fps"
  cat "$work/session" >>"$3"
}

for run in $(seq 1 "$runs"); do
  cpu_run "run $run" "$work/game" "$work/results"
  [ -n "$against" ] && cpu_run "run $run of $against" "$work/against" "$work/results-against"
done
# The same two scenes once more, only for the fragments: the counter does
# not change what is drawn, only how llvmpipe fills it.
session ps-invocations >"$work/session"
read -r _ _ title_frag _ _ play_frag <"$work/session"

col() { awk -v c="$1" '{ print $c }' "$2" | grep -v '^-$' | median; }
# The medians of a results file $2, printed as "$1".
medians() {
  echo "$1: title $(col 1 "$2")% of one core, $(col 2 "$2") MB resident, $(col 3 "$2") fps;" \
    "play $(col 4 "$2")% of one core, $(col 5 "$2") MB resident, $(col 6 "$2") fps"
}
medians "median of $runs" "$work/results"
[ -n "$against" ] && medians "median of $runs of $against, in turn with the above" "$work/results-against"
echo "fragments a frame (a launch of their own): title ${title_frag:--}, play ${play_frag:--}"
