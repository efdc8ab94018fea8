#!/usr/bin/env bash
# Builds zlib, libpng, libogg and libvorbis for WebAssembly with Debian's
# emscripten, from Debian's source packages (emscripten's own ports download
# their sources, which these machines cannot), as static libraries, into a
# cache outside the clone keyed by package and version:
#   ${MORVANDEL_CACHE:-~/.cache/morvandel}/emscripten/<package>-<version>/
# A second run finds them there and builds nothing. Prints the prefixes,
# separated by ';', on its last line of output (for CMake); with --emulator,
# only the path of the node wrapper that runs cross-compiled checks.
set -euo pipefail

cache="${MORVANDEL_CACHE:-$HOME/.cache/morvandel}/emscripten"
jobs="${JOBS:-4}"
mkdir -p "$cache"
# emcc runs on node: Debian's modules (acorn) live there, and node 20 would
# otherwise reject the flags emscripten passes for cross-compiled checks.
export NODE_PATH=/usr/share/nodejs
emulator="$cache/node-emulator"
printf '#!/bin/sh\nexec node --no-experimental-fetch "$@"\n' >"$emulator"
chmod +x "$emulator"
if [ "${1:-}" = --emulator ]; then echo "$emulator"; exit 0; fi

# Package, then the versions to try in order: versions this archive serves.
# A newer security update may not be served by every mirror (404), so the one
# before it stands behind it.
libraries=(
  "zlib 1:1.2.13.dfsg-1+deb12u1 1:1.2.13.dfsg-1"
  "libpng1.6 1.6.39-2+deb12u6 1.6.39-2+deb12u5"
  "libogg 1.3.5-3"
  "libvorbis 1.3.7-1"
)

log() { echo "web-libs: $*" >&2; }

# shellcheck source=scripts/debian-sources.sh
. "$(dirname "$0")/debian-sources.sh"

cmake_build() {
  local source="$1" prefix="$2"; shift 2
  emcmake cmake -S "$source" -B "$source/build-web" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" "$@" >"$source/cmake.log" 2>&1 ||
    { tail -30 "$source/cmake.log" >&2; return 1; }
  cmake --build "$source/build-web" -j "$jobs" >"$source/build.log" 2>&1 ||
    { tail -30 "$source/build.log" >&2; return 1; }
  cmake --install "$source/build-web" >/dev/null
}

prefixes=()
declare -A prefix_of
for entry in "${libraries[@]}"; do
  read -r package versions <<<"$entry"
  # shellcheck disable=SC2086
  if prefix=$(cached "$package" $versions); then
    prefixes+=("$prefix"); prefix_of[$package]="$prefix"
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
    zlib)
      # Debian's source lacks the resource file its CMake build wants; its
      # own configure builds the static library, which is all the game needs.
      (cd "$work/src" && emconfigure ./configure --static >configure.log 2>&1 &&
        emmake make -j "$jobs" libz.a >build.log 2>&1 &&
        mkdir -p "$prefix/lib" "$prefix/include" && cp libz.a "$prefix/lib/" && cp zlib.h zconf.h "$prefix/include/") ||
        { tail -30 "$work/src/configure.log" "$work/src/build.log" >&2; exit 1; } ;;
    libpng1.6)
      z="${prefix_of[zlib]}"
      cmake_build "$work/src" "$prefix" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF -DZLIB_LIBRARY="$z/lib/libz.a" -DZLIB_INCLUDE_DIR="$z/include" ;;
    libogg)
      cmake_build "$work/src" "$prefix" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF ;;
    libvorbis)
      # The toolchain's find root hides the install prefix: name libogg outright.
      o="${prefix_of[libogg]}"
      cmake_build "$work/src" "$prefix" -DOGG_INCLUDE_DIR="$o/include" -DOGG_LIBRARY="$o/lib/libogg.a" \
        -DBUILD_TESTING=OFF ;;
  esac
  echo "$version" >"$prefix/.built"
  rm -rf "$work"
  prefixes+=("$prefix"); prefix_of[$package]="$prefix"
done
(IFS=';'; echo "${prefixes[*]}")
