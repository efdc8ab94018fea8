#!/usr/bin/env bash
# Runs watch_link_test.js with puppeteer-core from the cache that
# scripts/install-web-deps.sh fills, in a folder of its own.
# run_watch_link_test.sh LEAGUE NATIVE_SIM SITE_FOLDER
set -euo pipefail
league="$1" sim="$2" site="$3"
here="$(cd "$(dirname "$0")" && pwd)"
[ -f "$site/index.html" ] && [ -f "$site/morvandel.wasm" ] || { echo "no site in $site: run make web" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
NODE_PATH="${MORVANDEL_CACHE:-$HOME/.cache/morvandel}/npm/node_modules" \
  node "$here/watch_link_test.js" "$league" "$sim" "$site" "$work"
