#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format (Debian's clang-format 14, with the repo's
# .clang-format) makes of it, and lists those files. Changes nothing; `clang-format -i FILE` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."

format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null; then
  echo "check-format: $format not found (scripts/install-deps.sh installs clang-format)" >&2
  exit 2
fi
if ! "$format" --version | grep -q "version 14\."; then
  echo "check-format: warning: $("$format" --version) is not clang-format 14; its output may differ" >&2
fi

mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.hpp' '*.cc')
differ=()
for file in "${files[@]}"; do
  [ -f "$file" ] || continue  # deleted in the working tree
  if ! "$format" --style=file "$file" | cmp -s - "$file"; then
    differ+=("$file")
  fi
done

if [ ${#differ[@]} -gt 0 ]; then
  printf '%s\n' "${differ[@]}"
  echo "check-format: ${#differ[@]} of ${#files[@]} C++ files differ from clang-format" >&2
  exit 1
fi
echo "check-format: all ${#files[@]} C++ files match clang-format"
