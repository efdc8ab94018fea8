#!/usr/bin/env bash
# The menu entry, the metainfo and the manual page as the build made them,
# through the checkers desktops and Debian use; the icons at their sizes.
#   validate_desktop_files.sh DIST_DIR (the build's dist/)
set -u
dist=$1
status=0
fail() { echo "FAILED: $*"; status=1; }

out=$(desktop-file-validate "$dist/morvandel.desktop" 2>&1) || fail "desktop-file-validate"
[ -z "$out" ] || { echo "$out"; fail "desktop-file-validate has remarks"; }
grep -qx 'Categories=Game;ArcadeGame;LogicGame;' "$dist/morvandel.desktop" || fail "Categories"

metainfo=$(ls "$dist"/*.metainfo.xml)
# --no-net: the screenshots' URLs are checked for form, not fetched.
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"

warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$dist/morvandel.6" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "$warnings"; fail "the manual page has warnings"; }
for section in CONTROLS FILES 'THE SIMULATOR'; do
  grep -q "^\.SH $section\$" "$dist/morvandel.6" || fail "no $section section in the manual page"
done

for section in ENVIRONMENT 'SEE ALSO'; do
  grep -q "^\.SH $section\$" "$dist/morvandel.6" || fail "no $section section in the manual page"
done
sed -n '/^\.SH ENVIRONMENT$/,/^\.SH /p' "$dist/morvandel.6" | grep -q 'XDG_CONFIG_HOME' || fail "XDG_CONFIG_HOME is not under ENVIRONMENT"
grep -q '1/60 s' "$dist/morvandel.6" || fail "the manual page never says what a tick is"
grep -qi 'gamepad' "$dist/morvandel.6" || fail "the manual page has no gamepad controls"

# Licensed (MIT), in the forms the desktop and Debian read, and no link to a
# site the project does not have.
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "no project_license in the metainfo"
grep -q '<control>gamepad</control>' "$metainfo" || fail "the metainfo does not name the gamepad"
head -n 1 "$dist/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
grep -qx 'License: Expat' "$dist/copyright" || fail "the copyright file names no MIT (Expat) licence"
grep -q 'MIT License' "$(dirname "$0")/../../LICENSE" || fail "no MIT LICENSE at the root"
if [ -z "${MORVANDEL_HOMEPAGE_URL:-}" ] && grep -n 'https\?://' "$metainfo" "$dist/morvandel.6" "$dist/morvandel.desktop"; then
  fail "a link to a site the project does not have"
fi

# Every size its own picture: the 16 px icon is not the 256 px one shrunk.
for size in 16 32 48 64 128 256; do
  icon=$dist/icons/hicolor/${size}x${size}/apps/morvandel.png
  [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] || fail "icon $size"
done
shrunk=$(mktemp --suffix=.png)
convert "$dist/icons/hicolor/256x256/apps/morvandel.png" -resize 16x16 "$shrunk"
difference=$(compare -metric AE -fuzz 20% "$dist/icons/hicolor/16x16/apps/morvandel.png" "$shrunk" null: 2>&1)
rm -f "$shrunk"
[ "${difference%% *}" -gt 64 ] 2>/dev/null || fail "the 16 px icon is the large one scaled ($difference pixels differ)"
exit $status
