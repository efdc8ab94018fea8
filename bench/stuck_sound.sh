#!/usr/bin/env bash
# Frames a second and the close's time of the game whose sound device stops
# taking samples: ALSA's default PCM writes into a named pipe held open and
# never read (a file PCM on a null slave). The game runs under a private
# Xvfb with jwm; frames are counted as the X server receives them
# (build/frame-counter), 4 s at the title and 4 s into a run started with
# Space; then the window is asked to close, and the time to the game's end
# is printed (or that it still ran after 10 s, when it is killed).
#
#   bench/stuck_sound.sh [--build DIR] [--regular] [--wine EXE_DIR --prefix WINEPREFIX]
#
# --build DIR: the Linux build whose game runs (default build/; its
# frame-counter and x11-close are used either way). --regular: a regular file
# in place of the pipe, the same device that never stops. --wine: the
# Windows game of EXE_DIR (morvandel.exe with img/ and snd/) under wine in
# the prefix given, waveOut going through wine's ALSA into the same pipe.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build regular="" wine_dir="" prefix=""
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --regular) regular=1; shift ;;
    --wine) wine_dir=$(cd "$2" && pwd); shift 2 ;;
    --prefix) prefix=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--regular] [--wine EXE_DIR --prefix WINEPREFIX]" >&2; exit 2 ;;
  esac
done
tools=$here/build
for tool in Xvfb jwm xdotool "$tools/frame-counter" "$tools/x11-close"; do
  command -v "$tool" >/dev/null || { echo "stuck_sound: $tool is missing" >&2; exit 2; }
done
work=$(mktemp -d)
server="" manager="" game="" counter=""
cleanup() {
  for pid in $counter $game $manager $server; do kill "$pid" 2>/dev/null; done
  [ -n "$wine_dir" ] && WINEPREFIX=$prefix wineserver -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

if [ -n "$regular" ]; then : >"$work/pcm"; else mkfifo "$work/pcm"; fi
echo "pcm.!default { type file; slave.pcm \"null\"; file \"$work/pcm\"; format \"raw\" }" >"$work/asound.conf"
# Held open for reading, never read: the pipe fills and every write waits.
[ -z "$regular" ] && exec 7<>"$work/pcm"

mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$work/displayfd" >/dev/null 2>&1 &
server=$!
read -r -t 20 display <"$work/displayfd" || { echo "stuck_sound: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"
jwm >/dev/null 2>&1 &
manager=$!
for _ in $(seq 1 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
xdotool mousemove 0 0

export ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:$work/asound.conf
mkdir -p "$work/config" "$work/data"
if [ -n "$wine_dir" ]; then
  WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    wine "Z:$(echo "$wine_dir/morvandel.exe" | tr / '\\')" >"$work/game.log" 2>&1 &
else
  mkdir -p "$work/game"
  cp -r "$build/morvandel" "$build/img" "$build/snd" "$work/game/"
  (cd "$work/game" && exec env LIBGL_ALWAYS_SOFTWARE=1 XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    ALSOFT_DRIVERS=alsa ./morvandel) >"$work/game.log" 2>&1 &
fi
game=$!
"$tools/frame-counter" Morvandel "$work/fps" &
counter=$!
for _ in $(seq 1 240); do [ -s "$work/fps" ] && break; sleep 0.25; done
sleep 4
echo "title, frames a second: $(tail -n 4 "$work/fps" | tr '\n' ' ')"
window=$(xdotool search --name '^Morvandel' | head -n 1)
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool keydown space sleep 0.15 keyup space
sleep 5
echo "run, frames a second: $(tail -n 4 "$work/fps" | tr '\n' ' ')"
start=$(date +%s.%N)
"$tools/x11-close" Morvandel
for _ in $(seq 1 1000); do kill -0 "$game" 2>/dev/null || break; sleep 0.01; done
end=$(date +%s.%N)
if kill -0 "$game" 2>/dev/null; then
  echo "close: still running after 10 s"
  kill -9 "$game" 2>/dev/null
else
  wait "$game"
  echo "close: exit $? after $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }') s"
fi
game=""
echo "the game's stderr:"
sed 's/^/  /' "$work/game.log"
