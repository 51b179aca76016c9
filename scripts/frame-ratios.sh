#!/usr/bin/env bash
# Builds two commits of the game side by side and prints, per scene, the drawn frame (640 x 960) of HEAD
# against the older one, plus the tween and timer storms. Both programs run in the same session, taking
# turns benchmark by benchmark (which goes first alternates), so that the load of a shared machine falls
# on both alike; each figure is the median over the rounds of each run's median frame.
#
# Usage: [ONLY=REGEX] scripts/frame-ratios.sh [BASE] [ROUNDS]
#   BASE    a commit (default: the merge base of HEAD with main)
#   ROUNDS  runs of each benchmark per side (default 3)
#   ONLY    runs only the benchmarks whose names match (e.g. ONLY='playroom|Storm')
# The two trees are exported (git archive, so nothing uncommitted counts) into build/ratios/ and built
# with the release preset there; a second call rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
base="$(git rev-parse --verify "${1:-$(git merge-base HEAD main)}^{commit}")"
head="$(git rev-parse HEAD)"
rounds="${2:-3}"
work="$PWD/build/ratios"
jobs="${JOBS:-3}"
mkdir -p "$work"

# Exports and builds a commit's benchmarks into $work/<side>; the tree is replaced when the commit differs.
build() {
  local side="$1" commit="$2" tree="$work/$1"
  if [ "$(cat "$tree.commit" 2>/dev/null)" != "$commit" ]; then
    rm -rf "$tree/src"
    mkdir -p "$tree/src"
    git archive "$commit" | tar -x -C "$tree/src"
    echo "$commit" >"$tree.commit"
  fi
  (cd "$tree/src" && cmake --preset release >/dev/null &&
    cmake --build --preset release -j "$jobs" --target bench_scenes bench_time >/dev/null) ||
    { echo "building $side ($commit) failed" >&2; exit 1; }
}
echo "building base ${base:0:10} and head ${head:0:10} ..." >&2
build base "$base"
build head "$head"
bin() { echo "$work/$1/src/build/release/bench/$2"; }

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
# One run of one benchmark on one side: appends its median (µs) to $out/<side>/<name>.
run() {
  local side="$1" program="$2" filter="$3"
  mkdir -p "$out/$side"
  "$(bin "$side" "$program")" --benchmark_filter="^${filter}\$" --benchmark_format=json 2>/dev/null |
    jq -r '.benchmarks[] | select(.run_type == "iteration") |
      "\(.name | sub("/iterations:[0-9]+"; "") | sub("/manual_time"; "")) \(.median_us)"' |
    while read -r name median; do echo "$median" >>"$out/$side/${name//\//_}"; done
}
list() {
  "$(bin "$1" "$2")" --benchmark_list_tests | sed 's#/iterations:.*##' | grep -E "$3" | grep -E "${ONLY:-.}" |
    sort -u || true
}

scenes="$(comm -12 <(list base bench_scenes '^scene_update_drawn/') <(list head bench_scenes '^scene_update_drawn/'))"
storms="$(comm -12 <(list base bench_time 'Storm') <(list head bench_time 'Storm'))"
for ((r = 0; r < rounds; r++)); do
  echo "round $((r + 1)) of $rounds ..." >&2
  for name in $scenes $storms; do
    program=bench_scenes
    case "$name" in *Storm*) program=bench_time ;; esac
    filter="${name}/iterations:[0-9]+/manual_time"
    if ((r % 2)); then order="head base"; else order="base head"; fi
    for side in $order; do run "$side" "$program" "$filter"; done
  done
done

median() { sort -g "$1" | awk '{v[NR] = $1} END {print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }
best() { sort -g "$1" | head -1; }
echo "machine: $(nproc --all) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
echo "base ${base:0:10}, head ${head:0:10}, median of $rounds runs each"
echo
# The best run of each side as well: on a busy machine a run that met a burst of load is slow throughout.
echo "| benchmark | base median µs | head median µs | head / base | best head / best base |"
echo "|---|---:|---:|---:|---:|"
for name in $scenes $storms; do
  file="${name//\//_}"
  [ -s "$out/base/$file" ] && [ -s "$out/head/$file" ] || continue
  b="$(median "$out/base/$file")" h="$(median "$out/head/$file")"
  bb="$(best "$out/base/$file")" bh="$(best "$out/head/$file")"
  awk -v n="$name" -v b="$b" -v h="$h" -v bb="$bb" -v bh="$bh" \
    'BEGIN {printf "| %s | %.1f | %.1f | %.2f | %.2f |\n", n, b, h, h / b, bh / bb}'
done
