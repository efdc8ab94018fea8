#!/usr/bin/env bash
# Installs what the browser edition and its tests need on Debian 12, beside
# scripts/install-deps.sh (which it runs): emscripten, chromium, node and
# npm from Debian, and puppeteer-core from npm (driving Debian's
# chromium; it downloads no browser) into a cache outside the clone.
# Idempotent: asks apt and npm only for what is missing. Prints nothing when
# all is there.
set -euo pipefail

packages=(emscripten chromium python3)
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
bash "$(dirname "$0")/install-deps.sh" "${packages[@]}"

# The libraries come from Debian's source packages: apt needs the deb-src
# lines of the suites the machine installs from.
if ! apt-get source --print-uris -qq zlib >/dev/null 2>&1; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  for list in /etc/apt/sources.list.d/debian.sources; do
    [ -f "$list" ] || continue
    sed 's/^Types: deb$/Types: deb-src/' "$list" | $sudo tee /etc/apt/sources.list.d/morvandel-deb-src.sources >/dev/null
  done
  $sudo apt-get -o DPkg::Lock::Timeout=300 update -qq
fi

# The version that runs on Debian 12's node 18 as on newer ones.
npm_cache="${MORVANDEL_CACHE:-$HOME/.cache/morvandel}/npm"
puppeteer_version=23.11.1
if [ "$(cat "$npm_cache/node_modules/puppeteer-core/package.json" 2>/dev/null |
        sed -n 's/^  "version": "\(.*\)",$/\1/p')" != "$puppeteer_version" ]; then
  mkdir -p "$npm_cache"
  echo "installing: puppeteer-core $puppeteer_version (npm, into $npm_cache)"
  PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --silent --prefix "$npm_cache" \
    "puppeteer-core@$puppeteer_version" >/dev/null
fi
