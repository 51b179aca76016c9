#!/usr/bin/env bash
# Prints how far the widest headers reach: for each header, how many compiled files recompile when it is
# touched, and how many compiled files take in nlohmann/json.hpp. Reads the header dependencies the
# compiler recorded in a built tree, so build it first.
#
# Usage: scripts/build-figures.sh [build dir (default build/release)] [more headers, e.g. ui/toggle.h]
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build/release}"
shift || true
if [ ! -f "$dir/.ninja_deps" ]; then
  echo "no header dependencies in $dir: build it first (cmake --build --preset release)" >&2
  exit 1
fi
headers=(engine/display/display_object.h app/app.h engine/core/value.h app/part_data.h ui/lib_object.h "$@")

ninja -C "$dir" -t deps | awk -v list="${headers[*]}" '
  BEGIN { n = split(list, hs, " "); json = "nlohmann/json.hpp" }
  function ends(s, tail) { return length(s) >= length(tail) && substr(s, length(s) - length(tail) + 1) == tail }
  /^[^ \t].*: #deps/ { target = $1; sub(/:$/, "", target); total++; next }
  /^[ \t]+[^ \t]/ {
    dep = $1
    for (i = 1; i <= n; i++) if (ends(dep, "/" hs[i]) && !seen[target, i]++) count[i]++
    if (ends(dep, "/" json) && !seen[target, 0]++) count[0]++
  }
  END {
    printf "compiled files: %d\n", total
    printf "files that recompile when a header is touched:\n"
    for (i = 1; i <= n; i++) printf "  %-40s %d\n", hs[i], count[i]
    printf "files that take in %s: %d\n", json, count[0]
  }'
