#!/usr/bin/env bash
# Installs the third-party DirectShow client the camera is proven with: the Windows
# ffmpeg of the npm package @ffmpeg-installer/win32-x64, into build/npm, or with
# "ia32" the 32-bit one of @ffmpeg-installer/win32-ia32, into build/npm-ia32, for the
# x86 build (both covered by .gitignore; npm would prune one package when installing
# the other into the same folder). npm refuses the packages on Linux unless forced.
# Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."
arch=${1:-x64}
case "$arch" in
  x64) prefix=build/npm; version=4.1.0 ;;
  ia32) prefix=build/npm-ia32; version=4.1.0 ;;
  *) echo "install-ffmpeg: unknown architecture $arch (x64 or ia32)" >&2; exit 2 ;;
esac
package=@ffmpeg-installer/win32-$arch
exe=$prefix/node_modules/$package/ffmpeg.exe
if [ -f "$exe" ]; then
  exit 0
fi
echo "install-ffmpeg: installing $package into $prefix"
mkdir -p "$prefix"
npm install --force --no-audit --no-fund --no-save --prefix "$prefix" "$package@$version" >/dev/null
[ -f "$exe" ] || { echo "install-ffmpeg: $exe is missing after the install" >&2; exit 1; }
