#!/usr/bin/env bash
# Builds libpng, libogg and libvorbis for 64-bit Windows from Debian's source
# packages (Debian ships only zlib for mingw-w64), as static libraries, into
# a cache outside the clone keyed by package and version:
#   ${MORVANDEL_CACHE:-~/.cache/morvandel}/mingw/<package>-<version>/
# A second run finds them there and builds nothing. Prints the prefixes,
# separated by ';', on its last line of output (for CMake).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
toolchain="$here/cmake/mingw-w64-x86_64.cmake"
cache="${MORVANDEL_CACHE:-$HOME/.cache/morvandel}/mingw"
jobs="${JOBS:-4}"
mkdir -p "$cache"

# Package, then the versions to try in order: versions this archive serves.
# A newer security update may not be served by every mirror (404), so the one
# before it stands behind it.
libraries=(
  "libogg 1.3.5-3"
  "libvorbis 1.3.7-1"
  "libpng1.6 1.6.39-2+deb12u6 1.6.39-2+deb12u5"
)

log() { echo "windows-libs: $*" >&2; }

# shellcheck source=scripts/debian-sources.sh
. "$(dirname "$0")/debian-sources.sh"

build() {
  local package="$1" source="$2" prefix="$3"; shift 3
  cmake -S "$source" -B "$source/build-mingw" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$source/cmake.log" 2>&1 ||
    { tail -30 "$source/cmake.log" >&2; return 1; }
  cmake --build "$source/build-mingw" -j "$jobs" >"$source/build.log" 2>&1 ||
    { tail -30 "$source/build.log" >&2; return 1; }
  cmake --install "$source/build-mingw" >/dev/null
}

prefixes=()
ogg_prefix=""
for entry in "${libraries[@]}"; do
  read -r package versions <<<"$entry"
  # shellcheck disable=SC2086
  if prefix=$(cached "$package" $versions); then
    prefixes+=("$prefix")
    [ "$package" = libogg ] && ogg_prefix="$prefix"
    continue
  fi
  work=$(mktemp -d)
  # shellcheck disable=SC2086
  if ! version=$(fetch "$package" "$work" $versions); then
    log "no version of $package that this archive serves: tried $versions"
    rm -rf "$work"; exit 1
  fi
  prefix=$(folder_of "$package" "$version")
  rm -rf "$prefix"
  log "building $package $version"
  case "$package" in
    libogg)
      build "$package" "$work/src" "$prefix" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
      ogg_prefix="$prefix" ;;
    libvorbis)
      # The toolchain's find root hides the install prefix: name libogg outright.
      build "$package" "$work/src" "$prefix" -DOGG_INCLUDE_DIR="$ogg_prefix/include" \
        -DOGG_LIBRARY="$ogg_prefix/lib/libogg.a" -DBUILD_TESTING=OFF ;;
    libpng1.6)
      build "$package" "$work/src" "$prefix" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a \
        -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include ;;
  esac
  echo "$version" >"$prefix/.built"
  rm -rf "$work"
  prefixes+=("$prefix")
done
(IFS=';'; echo "${prefixes[*]}")
