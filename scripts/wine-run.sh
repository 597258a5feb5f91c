#!/usr/bin/env bash
# Runs one Windows program under Wine for ctest. Inside a session that scripts/test.sh
# (or wineenv_start) opened, it just runs the program; on its own it opens a session
# for this one program and closes it afterwards. The x86 build's toolchain passes
# --win32 first: the program then runs in the 32-bit prefix through the 32-bit loader.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
arch=win64
if [ "${1:-}" = --win32 ]; then
  arch=win32
  shift
fi
# A session of the other build (its prefix, its loader) cannot run this program.
if [ "${HALVIK_WINEARCH:-win64}" != "$arch" ]; then
  unset HALVIK_WINE_SESSION HALVIK_BUILD_DIR
fi
export HALVIK_WINEARCH=$arch
if [ -z "${HALVIK_BUILD_DIR:-}" ]; then
  dir=$(cd "$(dirname "$1")" && pwd)
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  [ "$dir" != / ] && export HALVIK_BUILD_DIR=$dir
fi
# shellcheck source=wineenv.sh
. "$here/wineenv.sh"
# Wine's helper processes (services, the desktop window) can outlive the program and
# would keep ctest's output pipe open: give the program a file instead and copy it out.
run_program() {
  local out rc
  out=$(mktemp)
  "$WINE64" "$@" >"$out" 2>&1 </dev/null
  rc=$?
  cat "$out"
  rm -f "$out"
  return $rc
}
if [ -n "${HALVIK_WINE_SESSION:-}" ]; then
  run_program "$@"
  exit $?
fi
wineenv_start || exit 1
run_program "$@"
rc=$?
wineenv_stop
exit $rc
