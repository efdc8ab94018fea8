#!/usr/bin/env bash
# Runs page_test.js (or the script named third) with puppeteer-core from the
# cache that scripts/install-web-deps.sh fills, in a folder of its own.
# run_page_test.sh SITE_FOLDER NATIVE_SIM [SCRIPT]
set -euo pipefail
site="$1" sim="$2" script="${3:-page_test.js}"
here="$(cd "$(dirname "$0")" && pwd)"
[ -f "$site/index.html" ] && [ -f "$site/morvandel.wasm" ] || { echo "no site in $site: run make web" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
NODE_PATH="${MORVANDEL_CACHE:-$HOME/.cache/morvandel}/npm/node_modules" \
  node "$here/$script" "$site" "$sim" "$work"
