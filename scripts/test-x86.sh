#!/usr/bin/env bash
# The x86 build's Windows tests, run by scripts/test.sh after the x64 ones: the i686
# test programs under the 32-bit Wine loader, itself under the qemu-i386 emulator, in
# a 32-bit prefix of their own (same locale, fonts and Windows 7 record as the x64
# one). Emulation makes each program several times slower, so by default only the
# suites labelled "x86ci" run (the README says which and why); --all runs every suite.
# Expects build/win32 to be built. Fails, saying why, when the emulator is not set up.
set -euo pipefail
cd "$(dirname "$0")/.."
labels=(-L x86ci)
install_args=()
if [ "${1:-}" = --all ]; then
  labels=()
  install_args=(--movies)
fi

scripts/install-x86.sh "${install_args[@]}" || {
  echo "== tests: win32 cannot run: the x86 emulation is not set up (see the message above)" >&2
  exit 1
}
scripts/install-ffmpeg.sh ia32

echo "== tests: win32 under Wine on qemu-i386${labels:+ (label x86ci; scripts/test.sh --all runs every suite)}"
export HALVIK_WINEARCH=win32 HALVIK_BUILD_DIR=$PWD/build/win32
# shellcheck source=wineenv.sh
. scripts/wineenv.sh
wineenv_start
trap wineenv_stop EXIT
# As for x64, every program must pass on its first run.
ctest --preset win32 "${labels[@]}" --no-tests=error
