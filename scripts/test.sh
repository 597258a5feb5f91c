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
ctest --preset win64
