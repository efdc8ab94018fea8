#!/usr/bin/env bash
# Makes the wine prefix the Windows tests share ($1), once: a first start
# of wine takes its time, later ones reuse it.
set -eu
prefix=$1
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
if [ ! -f "$prefix/system.reg" ] || [ ! -d "$prefix/drive_c/users" ]; then
  rm -rf "$prefix"
  mkdir -p "$prefix"
  # No X display: wine boots without one.
  env -u DISPLAY wine wineboot -i >/dev/null 2>&1
fi
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
test -f "$prefix/system.reg"
