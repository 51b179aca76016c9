#!/usr/bin/env bash
# Fails when a game folder includes a third-party library's header: SDL2, Box2D, libcurl, OpenSSL and the
# other libraries reach the game only through the engine modules that wrap them. (The compiler cannot
# refuse them itself: they live in the system's include folder.)
set -euo pipefail
cd "$(dirname "$0")/.."
game_folders=(driver startup activities game services lib_ads ui app)
libraries='SDL|SDL2/|box2d/|curl/|openssl/|nlohmann/|vorbis/|ogg/|cairo|librsvg/|fluidsynth|httplib|CLI/|alsa/|gtest/|gmock/|benchmark/'
found=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"](${libraries})" "${game_folders[@]}" \
  --include='*.h' --include='*.cpp' || true)
if [ -n "$found" ]; then
  echo "Third-party headers in game folders (include the engine module that wraps them instead):"
  echo "$found"
  exit 1
fi
