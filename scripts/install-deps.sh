#!/usr/bin/env bash
# Installs what the build, the game and the tests need on Debian 12.
# Idempotent: asks apt only for packages that are not installed yet.
# Packages named as arguments are installed too (the browser edition's).
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libopenal-dev libvorbis-dev libogg-dev libpng-dev zlib1g-dev
  libgl-dev libegl-dev libgl1-mesa-dri
  libgtest-dev libbenchmark-dev nlohmann-json3-dev
  libx11-dev libxdamage-dev xvfb xauth xdotool x11-utils x11-xkb-utils jwm imagemagick sox vorbis-tools clang
  desktop-file-utils appstream man-db dpkg-dev fakeroot lintian strace
  libcpp-httplib-dev libsqlite3-dev libpq-dev libssl-dev postgresql-15 libcurl4-openssl-dev
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Parallel runs wait for each other's hold on the dpkg lock instead of failing.
apt=(apt-get -o DPkg::Lock::Timeout=300)
$sudo "${apt[@]}" update -qq
$sudo "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
