#!/usr/bin/env bash
# Runs a Windows program under wine in the prefix $WINEPREFIX and stops that
# prefix's server once it has ended, so that the next program starts a
# server of its own on the X display it is given. Exits with the program's
# status.
set -u
wine "$@"
status=$?
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
exit $status
