#!/usr/bin/env bash
# Runs ./morvandel of the current folder (under with-xvfb.sh) and plays the
# commands read from the named pipe $1, one a line:
#   click HOLD GAP     the left mouse button held HOLD seconds, then up GAP
#   key NAME HOLD GAP  the same with an xdotool key
#   move X Y           the pointer to window pixel (X, Y)
#   geometry FILE      the window's size written to FILE as "WxH" (whole
#                      once it appears)
#   position FILE      the window's top-left corner on the screen written to
#                      FILE as "X,Y"
#   name FILE          the window's title written to FILE
#   pixel X Y FILE     the colour of screen pixel (X, Y) written to FILE as
#                      ImageMagick's "#RRGGBB"
#   whites X Y W H FILE  how many pixels of the window's W x H rectangle at
#                      (X, Y) are pure white, written to FILE
#   focus-away         the window minimised and brought back (it loses the
#                      focus; needs a window manager)
#   wait-exit FILE S   waits for the game to end by itself (S seconds at
#                      most), then writes "ended" or "running" to FILE
#   run FILE COMMAND   runs COMMAND (words for bash) on the game's display,
#                      its output written to FILE
#   close              the window asked to close ($2 is x11-close)
# MORVANDEL_GAME_ARGS holds the game's command line, if any;
# MORVANDEL_GAME_COMMAND another program to run in its place (the Windows
# game under wine); MORVANDEL_GAME_WINDOW the title (an extended regular
# expression) of the window to wait for, when the game's is not the first
# to come (a message box's).
# The wait for the window and for the game's exit ends after $3 seconds at
# most, the wait for a next command after $4. $5 is where the pointer is:
# start-row (the default: moved over "GAME START" once the window is up),
# resting (never moved: where the X server put it, the middle of the screen
# and of the window) or away:X:Y (parked at screen pixel (X, Y) before the
# window opens, never moved after; "away" alone is (5, 5), off the window). Prints "exit=N" when the game ended by itself after the close.
set -u
commands=$1 close_tool=$2 ceiling=$3 idle_ceiling=$4 pointer=${5:-start-row}
# Read and write: opening never blocks, and the test's writes never fail
# for want of a reader while the game loads.
exec 4<>"$commands"
keeper=
if [ "${pointer%%:*}" = away ]; then
  park_x=5 park_y=5
  [ "$pointer" != away ] && IFS=: read -r _ park_x park_y <<< "$pointer"
  # The server puts the pointer back in the middle when its last client
  # leaves: this xdotool stays connected until the game is.
  xdotool mousemove "$park_x" "$park_y" sleep "$ceiling" & keeper=$!
  for _ in $(seq 1 $((ceiling * 10))); do
    xdotool getmouselocation 2>/dev/null | grep -q "^x:$park_x y:$park_y " && break
    sleep 0.1
  done
fi
# shellcheck disable=SC2086 # the options are words
${MORVANDEL_GAME_COMMAND:-./morvandel} ${MORVANDEL_GAME_ARGS:-} > game.log 2>&1 &
pid=$!
# Searched again until it is there: a search fails outright (BadWindow) when
# a window it walks goes meanwhile, as a game's probe window for its pixel
# format does.
w=""
for _ in $(seq 1 $((ceiling * 10))); do
  w=$(xdotool search --name "${MORVANDEL_GAME_WINDOW:-^Morvandel( - |\$)}" 2>/dev/null | head -n 1)
  [ -n "$w" ] && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
if [ -z "$w" ]; then
  echo no-window
  kill -9 $pid 2>/dev/null
  exit 9
fi
# Focus fails (BadMatch) on a window not mapped yet: asked again until given.
for _ in $(seq 1 $((ceiling * 10))); do
  timeout "$ceiling" xdotool windowfocus --sync "$w" 2>/dev/null && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
# Over the "GAME START" row (view y -0.17), so that the mark is on it.
[ "$pointer" = start-row ] && xdotool mousemove --window "$w" 320 294
[ -n "$keeper" ] && kill "$keeper" 2>/dev/null
# One xdotool for press, hold and release: the hold is not stretched by
# starting a second process on a busy machine.
while read -r -t "$idle_ceiling" -u 4 verb a b c; do
  case $verb in
    # A hold of 0 is a press and a release sent together: no frame can see
    # the key down (xdotool's own 12 ms after a key press is left out too).
    click)
      if [ "$a" = 0 ]; then xdotool mousedown 1 mouseup 1 sleep "$b"
      else xdotool mousedown 1 sleep "$a" mouseup 1 sleep "$b"; fi ;;
    key)
      if [ "$b" = 0 ]; then xdotool keydown --delay 0 "$a" keyup --delay 0 "$a" sleep "$c"
      else xdotool keydown "$a" sleep "$b" keyup "$a" sleep "$c"; fi ;;
    move) xdotool mousemove --window "$w" "$a" "$b" ;;
    geometry)
      xwininfo -id "$w" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}' > "$a.part"
      mv "$a.part" "$a" ;;
    position)
      xwininfo -id "$w" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4} END {print x "," y}' > "$a.part"
      mv "$a.part" "$a" ;;
    name)
      xdotool getwindowname "$w" > "$a.part"
      mv "$a.part" "$a" ;;
    pixel)
      import -window root -crop "1x1+$a+$b" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n 1 > "$c.part"
      mv "$c.part" "$c" ;;
    picture)
      import -window "$w" -depth 8 rgb:"$a.part"
      mv "$a.part" "$a" ;;
    whites)
      read -r x y width height file <<< "$a $b $c"
      import -window "$w" -crop "${width}x${height}+$x+$y" -depth 8 txt:- | grep -c '#FFFFFF' > "$file.part"
      mv "$file.part" "$file" ;;
    focus-away) xdotool windowminimize "$w" sleep 0.5 windowactivate --sync "$w" ;;
    wait-exit)
      for _ in $(seq 1 $((b * 10))); do
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
      done
      if kill -0 $pid 2>/dev/null; then echo running > "$a.part"; else echo ended > "$a.part"; fi
      mv "$a.part" "$a" ;;
    run)
      bash -c "$b $c" > "$a.part" 2>&1
      mv "$a.part" "$a" ;;
    close) break ;;
  esac
done
"$close_tool" Morvandel
for _ in $(seq 1 $((ceiling * 10))); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
if kill -0 $pid 2>/dev/null; then
  kill -9 $pid
  echo still-running
  exit 9
fi
wait $pid
echo "exit=$?"
