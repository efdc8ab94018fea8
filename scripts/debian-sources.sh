# shellcheck shell=bash
# Sourced by the scripts that build libraries for another target from
# Debian's source packages into a cache: they set `cache` (the folder of
# their target's builds) and `log` first.

# Fetches the source of `package` at the first version served into $2;
# prints the version used.
fetch() {
  local package="$1" into="$2"; shift 2
  local version
  for version in "$@"; do
    if (cd "$into" && apt-get source -qq --download-only "$package=$version" >/dev/null 2>&1 &&
        dpkg-source -x --no-check ./*.dsc src >/dev/null 2>&1); then
      echo "$version"; return 0
    fi
    log "$package $version is not served by this archive"
    rm -rf "${into:?}"/*
  done
  return 1
}

# The cache's folder for `package` at `version`: an epoch's colon goes.
# shellcheck disable=SC2154  # the sourcing script sets cache
folder_of() { echo "$cache/$1-${2//:/_}"; }

# The cached prefix of `package` at any of the versions, if built.
cached() {
  local package="$1"; shift
  local version prefix
  for version in "$@"; do
    prefix=$(folder_of "$package" "$version")
    [ -f "$prefix/.built" ] && { echo "$prefix"; return 0; }
  done
  return 1
}
