#!/usr/bin/env bash
# Builds the release preset, runs every benchmark program of bench/ and prints one table: per benchmark the
# mean and median frame (or call) in microseconds, the floor measured in the same run (the same per-object
# work over plain arrays, where the workload has one) and the ratio median / floor. The game's own figures
# (bench_scenes: per scene the update and the update with headless drawing, start-up, peak memory) are rows
# of the same table; their other counters follow in the last column.
#
# Usage: scripts/bench.sh [Google Benchmark flags...]   e.g. --benchmark_filter=timerStorm
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j 4
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
for p in build/release/bench/bench_*; do
  [ -x "$p" ] || continue
  "$p" --benchmark_format=json --benchmark_out_format=json --benchmark_out="$out/$(basename "$p").json" \
    "$@" >/dev/null
done
echo "machine: $(nproc --all) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
echo
echo "| benchmark | mean µs | median µs | floor µs | ratio | other |"
echo "|---|---:|---:|---:|---:|---|"
jq -r '
  def us: if .time_unit == "ms" then .real_time * 1000 elif .time_unit == "ns" then .real_time / 1000
          elif .time_unit == "s" then .real_time * 1e6 else .real_time end;
  def fmt: if . == null then "—" elif . >= 100 then (. | round | tostring)
           else ((. * 100 | round) / 100 | tostring) end;
  .benchmarks[] | select(.run_type == "iteration") |
  [ (.name | sub("/iterations:[0-9]+"; "") | sub("/manual_time"; "")),
    ((.mean_us // .frame_mean_us // us) | fmt),
    ((.median_us // .frame_median_us) | fmt),
    ((.floor_us // null) | fmt),
    (if .ratio then ((.ratio * 100 | round) / 100 | tostring) else "—" end),
    ([to_entries[] | select(.key | IN("mean_us", "median_us", "frame_mean_us", "frame_median_us", "floor_us", "ratio") | not)
      | select(.value | type == "number")
      | select(.key | IN("real_time", "cpu_time", "iterations", "repetitions", "repetition_index",
                         "threads", "family_index", "per_family_instance_index") | not)
      | "\(.key)=\(.value | fmt)"] | join(" "))
  ] | "| " + join(" | ") + " |"' "$out"/*.json
