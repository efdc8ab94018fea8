#!/usr/bin/env bash
# Runs a Windows program under wine in the prefix $WINEPREFIX and stops that
# prefix's server once it has ended, so that the next program starts a
# server of its own on the X display it is given. Exits with the program's
# status. WINE_RUN_WAIT=1: first waits (two minutes at most) for the
# programs it started to end too (an uninstaller runs on as a copy of
# itself).
set -u
wine "$@"
status=$?
if [ "${WINE_RUN_WAIT:-}" = 1 ]; then
  timeout 120 wineserver -w 2>/dev/null
fi
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
exit $status
