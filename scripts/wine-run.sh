#!/usr/bin/env bash
# Runs one Windows program under Wine for ctest. Inside a session that scripts/test.sh
# (or wineenv_start) opened, it just runs the program; on its own it opens a session
# for this one program and closes it afterwards.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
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
