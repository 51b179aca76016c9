#!/usr/bin/env bash
# Builds and starts the stand-in of the maker's services on http://127.0.0.1:8765 (or the port given as
# the first argument), serving the sample answers of devserver/samples/ until Ctrl-C. Run the game against
# it with:  build/release/desktop/wendlow --profile android-device --services http://127.0.0.1:8765
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "${JOBS:-6}" --target wendlow-services assets wendlow
exec build/release/devserver/wendlow-services --port "${1:-8765}"
