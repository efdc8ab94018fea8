#!/usr/bin/env bash
# Runs a command inside a private X server. The server picks a free display
# number itself (-displayfd), so parallel tests never race for one. The
# screen is 800x600 unless MORVANDEL_XVFB_SCREEN names another (WxHxDepth).
# MORVANDEL_XVFB_WM names a window manager to run on it (for fullscreen,
# which the window manager grants); the command starts once it has taken
# the screen. -noreset: an X server resets when its last client leaves, and
# a client connecting meanwhile is refused (a poll for the window that ends
# while the game connects failed 1 to 2 connections in 100 that way).
set -u
fifo=$(mktemp -u) && mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "${MORVANDEL_XVFB_SCREEN:-800x600x24}" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
server=$!
read -r -t 60 display <"$fifo"
rm -f "$fifo"
if [ -z "${display:-}" ]; then
  echo "with-xvfb: the X server did not start" >&2
  kill "$server" 2>/dev/null
  exit 97
fi
export DISPLAY=":$display"
manager=
if [ -n "${MORVANDEL_XVFB_WM:-}" ]; then
  "$MORVANDEL_XVFB_WM" >/dev/null 2>&1 &
  manager=$!
  # An EWMH window manager announces itself on the root window.
  for _ in $(seq 1 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
fi
"$@"
status=$?
[ -n "$manager" ] && kill "$manager" 2>/dev/null
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
