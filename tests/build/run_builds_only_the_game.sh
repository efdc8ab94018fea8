#!/usr/bin/env bash
# `make run` builds what the game needs and nothing else: the targets its
# build command names, with everything they depend on, hold the game and
# its data files and no test, benchmark or fuzz target.
#   run_builds_only_the_game.sh SOURCE_DIR
# The dependencies are read from a fresh configure's own build graph
# (CMakeFiles/Makefile2: one "A.dir/all: B.dir/all" line per edge).
set -u
source_dir=$1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
build=$work/build
cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release > "$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; exit 1; }

command=$(make -s -n -C "$source_dir" run BUILD="$build" JOBS=1 | grep -E '^cmake --build ')
echo "make run builds with: $command"
# The words after --target, up to the next option.
targets=$(awk '{ on = 0; for (i = 1; i <= NF; i++) { if ($i == "--target" || $i == "-t") { on = 1; continue }
                 if ($i ~ /^-/) on = 0; else if (on) print $i } }' <<<"$command")

# A target and everything it depends on, one name a line.
closure() {
  awk -v start="$*" '
    /^[^#\t][^:]*\.dir\/all:/ {
      from = $1; sub(/\/all:$/, "", from); sub(/.*\//, "", from); sub(/\.dir$/, "", from)
      node[from] = 1
      if (NF > 1) { to = $2; sub(/\/all$/, "", to); sub(/.*\//, "", to); sub(/\.dir$/, "", to); edge[from] = edge[from] " " to }
    }
    END {
      n = split(start, queue, " "); for (i = 1; i <= n; i++) seen[queue[i]] = 1
      for (i = 1; i <= n; i++) {
        m = split(edge[queue[i]], next_, " ")
        for (j = 1; j <= m; j++) if (!(next_[j] in seen)) { seen[next_[j]] = 1; queue[++n] = next_[j] }
      }
      for (t in seen) print t
    }' "$build/CMakeFiles/Makefile2" | sort
}

status=0
fail() { echo "FAILED: $*"; status=1; }
if [ -z "$targets" ]; then
  fail "make run builds every target (no --target in its build command)"
else
  built=$(closure $targets)
  echo "make run builds:" $built
  for needed in morvandel morvandel_assets; do
    grep -qx "$needed" <<<"$built" || fail "make run does not build $needed"
  done
  extra=$(grep -E '^(tests_|morvandel-bench|.*_fuzz$|x11-close)' <<<"$built")
  [ -z "$extra" ] || fail "make run also builds:" $extra
fi
# The graph is read right: the whole build does hold the tests.
grep -q '/tests_game\.dir/all:' "$build/CMakeFiles/Makefile2" ||
  fail "no test target found in the build graph"
exit $status
