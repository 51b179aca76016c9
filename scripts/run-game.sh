#!/usr/bin/env bash
# Installs the dependencies, builds, and runs the game: in a window when a display is present, headless
# otherwise. Extra arguments go to the game (see --help). Without a display and without arguments, the
# headless run plays the scripted play-through once and leaves its screenshots in build/release/screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
game=build/release/desktop/wendlow
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running headless with the scripted play-through; screenshots in build/release/screenshots"
  exec "$game" --headless --autoplay --screenshot-dir build/release/screenshots --screenshot-every 60
fi
exec "$game" "$@"
