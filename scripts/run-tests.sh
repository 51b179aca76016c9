#!/usr/bin/env bash
# Installs the dependencies, builds, and runs every test. Usage: scripts/run-tests.sh [release|dev]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
bash scripts/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"
