#!/usr/bin/env bash
# Installs the dependencies, builds, and runs the game: in a window when a display is present,
# headless otherwise. Extra arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
if [ -x build/release/desktop/wendlow ]; then
  exec build/release/desktop/wendlow "$@"
fi
echo "Wendlow: the game executable is not built yet; the engine and its tests are."
