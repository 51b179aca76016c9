#!/usr/bin/env bash
# Remakes docs/gallery/: a 240-pixel-wide PNG of every screen, from two headless runs of the game on the
# virtual clock (the scripted play-through offline, then a fresh install against the services stand-in).
# Run it again whenever the art changes. Optional argument: the build preset (default release).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "${JOBS:-6}" --target wendlow-gallery
out=docs/gallery
mkdir -p "$out"
rm -f "$out"/*.png
# No sound device is needed for pictures.
SDL_AUDIODRIVER=dummy "build/$preset/gallery/wendlow-gallery" --out "$out"
echo "gallery: $(ls "$out"/*.png | wc -l) pictures in $out"
