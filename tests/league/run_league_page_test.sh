#!/usr/bin/env bash
# Runs league_page_test.js with puppeteer-core from the cache that
# scripts/install-web-deps.sh fills, in a folder of its own.
# run_league_page_test.sh LEAGUE SITE_FOLDER
set -euo pipefail
league="$1" site="$2"
here="$(cd "$(dirname "$0")" && pwd)"
[ -f "$site/index.html" ] && [ -f "$site/morvandel.wasm" ] || { echo "no site in $site: run make web" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
NODE_PATH="${MORVANDEL_CACHE:-$HOME/.cache/morvandel}/npm/node_modules" \
  node "$here/league_page_test.js" "$league" "$site" "$work"
