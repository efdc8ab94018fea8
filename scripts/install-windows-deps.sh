#!/usr/bin/env bash
# Installs what the Windows edition's cross-build and its tests need on
# Debian 12: the mingw-w64 compiler, wine, nsis, and the source lines of the
# machine's own archive, so that `apt-get source` can fetch the libraries
# Debian does not ship for mingw-w64. Idempotent.
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
  wine wine64 nsis zip unzip dpkg-dev xvfb xauth xdotool x11-utils jwm imagemagick sox
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
apt=(apt-get -o DPkg::Lock::Timeout=300)
updated=false

# deb-src lines for the same archive and suites as the machine's deb lines.
sources=/etc/apt/sources.list.d/debian.sources
src_list=/etc/apt/sources.list.d/morvandel-deb-src.sources
if [ -f "$sources" ] && [ ! -f "$src_list" ] && ! grep -qs '^Types:.*deb-src' "$sources"; then
  sed 's/^Types: deb$/Types: deb-src/' "$sources" | $sudo tee "$src_list" >/dev/null
  $sudo "${apt[@]}" update -qq
  updated=true
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
$updated || $sudo "${apt[@]}" update -qq
$sudo "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
