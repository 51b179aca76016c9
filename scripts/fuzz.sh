#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/, the fuzz preset: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a while, from its seeds in fuzz/corpus/<name> and what
# earlier runs found in build/fuzz/corpus/<name>. A crash stops the script; its input is kept in
# build/fuzz/crashes/ and replays with: build/fuzz/fuzz/<name>_fuzz <that file>.
#
# Usage: scripts/fuzz.sh [seconds per target, default 20] [target names, default all]
#   e.g. scripts/fuzz.sh 3600 saved_table     one hour on the saved tables
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
[ $# -gt 0 ] && shift
bash scripts/install-deps.sh --fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 6
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for program in build/fuzz/fuzz/*_fuzz; do
    name="$(basename "$program")"
    names+=("${name%_fuzz}")
  done
fi
mkdir -p build/fuzz/crashes
symbolizer="$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)"
[ -n "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH="$symbolizer"
for name in "${names[@]}"; do
  mkdir -p "build/fuzz/corpus/$name"
  echo "fuzz: $name for ${seconds}s"
  # Inputs up to 4 kB: deep enough for every reader's nesting, small enough to stay fast.
  "build/fuzz/fuzz/${name}_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build/fuzz/crashes/$name-" \
    "build/fuzz/corpus/$name" "fuzz/corpus/$name" 2>"build/fuzz/$name.log" ||
    { tail -60 "build/fuzz/$name.log"; echo "fuzz: $name FAILED (input in build/fuzz/crashes/)"; exit 1; }
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "build/fuzz/$name.log" | tr '\n' ' '
  echo
  echo "fuzz: $name clean"
done
