#!/usr/bin/env bash
# Every test: installs what is missing, builds all three presets, runs the native
# units under the sanitizers, then the Windows tests under Wine and Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh win64 win32 host

echo "== tests: host (AddressSanitizer, UndefinedBehaviorSanitizer)"
ctest --preset host

echo "== tests: win64 under Wine"
export HALVIK_BUILD_DIR=$PWD/build/win64
# shellcheck source=wineenv.sh
. scripts/wineenv.sh
wineenv_start
trap wineenv_stop EXIT
# Wine's own system clock can, rarely and under heavy load, hang a client's graph while
# it is released (its advise thread misses the stop); a test program that fails or hangs
# is run once more before the run counts as failed.
ctest --preset win64 --repeat until-pass:2
