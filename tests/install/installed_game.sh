#!/usr/bin/env bash
# The Debian package unpacked into a temporary root and played from there
# under a private X server with a temporary HOME: the installed game must
# find its data relative to itself, save into HOME/.local/share/morvandel/
# and leave the installed tree exactly as it was.
#   installed_game.sh PACKAGE_DIR WITH_XVFB X11_CLOSE
# Every wait is on a condition with a generous limit, so a machine that runs
# the game at a few frames a second only makes it slower.
set -u
package_dir=$1 with_xvfb=$2 x11_close=$3

deb=$(ls "$package_dir"/morvandel_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "no package in $package_dir"; exit 1; }
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
root=$work/root home=$work/home
mkdir -p "$root" "$home"
dpkg-deb -x "$deb" "$root" || exit 1
[ -x "$root/usr/games/morvandel" ] || { echo "no /usr/games/morvandel in the package"; exit 1; }

tree() { (cd "$root" && find . -printf '%p %y %m %s %T@ %l\n' | sort && find . -type f -exec md5sum {} + | sort); }
tree > "$work/before"

cat > "$work/play.sh" <<'PLAY'
set -u
root=$1 home=$2 x11_close=$3
cd "$home"
env -u XDG_DATA_HOME HOME="$home" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null \
  "$root/usr/games/morvandel" > "$home/game.log" 2>&1 & pid=$!
wid=
for i in $(seq 1 1200); do
  wid=$(xdotool search --name '^Morvandel( - |$)' 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
if [ -z "$wid" ]; then echo "no-window"; cat "$home/game.log"; kill -9 $pid 2>/dev/null; exit 3; fi
# The pointer over "GAME START" (view y -0.17), then taps until the run that
# one of them starts has ended and been saved. A tap that lands in the run
# only drops a block or two; the board still fills by itself.
# Presses of 0.1 and 0.25 s take turns: at 60 frames a second the first is
# a tap and the second too long to be one (and too short to move the mark);
# at a few frames a second the second still is one. Nudging the pointer
# marks "GAME START" again each time.
saves=$home/.local/share/morvandel
for attempt in $(seq 1 120); do
  xdotool mousemove --window "$wid" $((320 + attempt % 2)) 294
  xdotool mousedown 1; sleep "$( [ $((attempt % 2)) = 1 ] && echo 0.1 || echo 0.25 )"; xdotool mouseup 1
  for i in $(seq 1 50); do [ -s "$saves/score.dat" ] && break 2; sleep 0.1; done
done
[ -s "$saves/score.dat" ] && echo "run-saved" || echo "no-save"
"$x11_close" Morvandel
for i in $(seq 1 600); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then echo "still-running"; kill -9 $pid; fi
wait $pid; echo "exit-status $?"
PLAY

out=$("$with_xvfb" bash "$work/play.sh" "$root" "$home" "$x11_close" 2>&1)
echo "$out"
status=0
fail() { echo "FAILED: $*"; status=1; }
grep -q '^run-saved$' <<<"$out" || fail "the run was not saved under HOME"
grep -q '^exit-status 0$' <<<"$out" || fail "the game did not end normally"
saves=$home/.local/share/morvandel
[ "$(stat -c %a "$saves" 2>/dev/null)" = 700 ] || fail "the save folder is not mode 0700"
[ "$(stat -c %s "$saves/score.dat" 2>/dev/null)" = 8 ] || fail "score.dat should hold one record"
[ -f "$saves/replay.dat" ] || fail "no replay.dat"
if [ -s "$home/game.log" ]; then grep -q 'not saved' "$home/game.log" && fail "the game reported a failed save"; fi
tree > "$work/after"
diff "$work/before" "$work/after" || fail "the installed tree changed"
exit $status
