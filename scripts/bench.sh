#!/usr/bin/env bash
# Builds the release preset and runs the game's benchmarks (bench/bench_scenes): per scene the frame cost of
# the update and of the update with headless drawing at 640 x 960 while the scene is played hard (mean,
# median and the busiest frame, in microseconds), start-up to the first drawn frame of "menu", and the
# program's peak memory over a whole --autoplay. Prints one table per kind of figure.
#
# Usage: scripts/bench.sh [all] [Google Benchmark flags...]
#   all: the engine's workload benchmarks (the other bench/ programs) run after it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j 6
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
programs=(build/release/bench/bench_scenes)
if [ "${1:-}" = "all" ]; then
  shift
  for p in build/release/bench/bench_*; do
    [ "$p" = build/release/bench/bench_scenes ] || programs+=("$p")
  done
fi
for p in "${programs[@]}"; do
  "$p" --benchmark_counters_tabular=true "$@"
done
