#!/usr/bin/env bash
# `make run` builds what the game needs and nothing else: the targets its
# build command names, with everything they depend on, hold the game and
# its data files and no test, benchmark or fuzz target.
#   run_builds_only_the_game.sh SOURCE_DIR
# The dependencies are read from CMake's own graph of a fresh configure
# (cmake --graphviz, with the custom targets such as the data files and
# the dependencies add_dependencies gives).
set -u
source_dir=$1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
build=$work/build
graph=$work/graph.dot
mkdir -p "$build"
echo 'set(GRAPHVIZ_CUSTOM_TARGETS TRUE)' > "$build/CMakeGraphVizOptions.cmake"
cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release --graphviz="$graph" > "$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; exit 1; }

command=$(make -s -n -C "$source_dir" run BUILD="$build" JOBS=1 | grep -E '^cmake --build ')
echo "make run builds with: $command"
# The words after --target, up to the next option.
targets=$(awk '{ on = 0; for (i = 1; i <= NF; i++) { if ($i == "--target" || $i == "-t") { on = 1; continue }
                 if ($i ~ /^-/) on = 0; else if (on) print $i } }' <<<"$command")

# A target and everything it depends on, one name a line. The graph names
# each target once ("nodeN" [ label = "name", ... ]) and then gives one
# "nodeA" -> "nodeB" line per dependency. Libraries found on the system
# (a :: or a / in the name) are left out.
closure() {
  awk -v start="$*" '
    $1 ~ /^"node[0-9]+"$/ && $2 == "[" && $3 == "label" { name[$1] = $5; gsub(/[",]/, "", name[$1]) }
    $1 ~ /^"node[0-9]+"$/ && $2 == "->" { edge[name[$1]] = edge[name[$1]] " " name[$3] }
    END {
      n = split(start, queue, " "); for (i = 1; i <= n; i++) seen[queue[i]] = 1
      for (i = 1; i <= n; i++) {
        m = split(edge[queue[i]], next_, " ")
        for (j = 1; j <= m; j++) if (!(next_[j] in seen)) { seen[next_[j]] = 1; queue[++n] = next_[j] }
      }
      for (t in seen) if (t !~ /::|\//) print t
    }' "$graph" | sort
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
grep -qE '^ *"node[0-9]+" -> .*// tests_game -> morvandel_game$' "$graph" ||
  fail "no test target found in the build graph"
exit $status
