#!/usr/bin/env bash
# Installs the dependencies, builds, and runs every test. Usage: scripts/run-tests.sh [release|dev|clang]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
if [ "$preset" = clang ]; then bash scripts/install-deps.sh --clang; else bash scripts/install-deps.sh; fi
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"
