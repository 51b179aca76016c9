#!/usr/bin/env bash
# Installs the Debian packages Wendlow builds against. Does nothing when all are present.
# With --clang it adds Debian's clang, for the clang preset. With --fuzz it adds clang 16 and its libFuzzer
# runtime, which only scripts/fuzz.sh needs.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang-format
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-dejavu-core
  libbox2d-dev nlohmann-json3-dev libcli11-dev libcurl4-openssl-dev libssl-dev
  libgtest-dev libgmock-dev libcpp-httplib-dev libbenchmark-dev libvorbis-dev libasound2-dev librsvg2-dev libcairo2-dev
  libfluidsynth-dev timgm6mb-soundfont
)
case "${1:-}" in
  --fuzz) packages+=(clang-16 libclang-rt-16-dev) ;;
  --clang) packages+=(clang) ;;
esac

missing=()
for pkg in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
