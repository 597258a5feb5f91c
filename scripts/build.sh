#!/usr/bin/env bash
# Configures and builds the given presets (default: win64 win32 host).
set -euo pipefail
cd "$(dirname "$0")/.."
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(win64 win32 host)
for preset in "${presets[@]}"; do
  echo "== build $preset"
  [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
