#!/usr/bin/env bash
# The demo: installs what is missing, builds the Windows x64 binaries, starts the
# private Wine environment and pushes two seconds of frames through the sender to a
# receiver window in another process.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh win64
export HALVIK_BUILD_DIR=$PWD/build/win64
# shellcheck source=wineenv.sh
. scripts/wineenv.sh
wineenv_start
trap wineenv_stop EXIT
echo "== demo: frame sender -> receiver window (Wine, display $DISPLAY)"
wine64_run build/win64/bin/sorrel_demo.exe </dev/null 2>&1 | cat
