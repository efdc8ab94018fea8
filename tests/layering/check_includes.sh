#!/bin/bash
# Each library's files include only the headers in its reach: usage
# check_includes.sh <layering folder> <source folder>. The layering folder
# holds, for each library, <library>.files (its sources and headers) and
# <library>.reach (the headers it may include, by their path from src/ or
# tools/), written by tests/CMakeLists.txt. An include of a system library
# (no folder of src/ or tools/ first) is the compiler's to check.
set -u
layers=$1
source_dir=$2
failures=0
for files in "$layers"/*.files; do
  library=$(basename "$files" .files)
  reach="$layers/$library.reach"
  while IFS= read -r file; do
    [ -n "$file" ] || continue
    while IFS=: read -r line header; do
      top=${header%%/*}
      [ "$top" != "$header" ] || continue
      [ -d "$source_dir/src/$top" ] || [ -d "$source_dir/tools/$top" ] || continue
      if ! grep -qxF "$header" "$reach"; then
        echo "$file:$line: $library links nothing that holds \"$header\""
        failures=$((failures + 1))
      fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')
  done < "$files"
done
if [ "$failures" -ne 0 ]; then
  echo "$failures include(s) outside their library's links"
  exit 1
fi
echo "every include within its library's links ($(ls "$layers"/*.files | wc -l) libraries)"
