#!/usr/bin/env bash
# Installs the third-party DirectShow client the camera is proven with: the Windows
# ffmpeg of the npm package @ffmpeg-installer/win32-x64, into build/npm (covered by
# .gitignore). npm refuses the package on Linux unless forced. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=build/npm
exe=$prefix/node_modules/@ffmpeg-installer/win32-x64/ffmpeg.exe
if [ -f "$exe" ]; then
  exit 0
fi
echo "install-ffmpeg: installing @ffmpeg-installer/win32-x64 into $prefix"
mkdir -p "$prefix"
npm install --force --no-audit --no-fund --no-save --prefix "$prefix" @ffmpeg-installer/win32-x64@4.1.0 >/dev/null
[ -f "$exe" ] || { echo "install-ffmpeg: $exe is missing after the install" >&2; exit 1; }
