#!/usr/bin/env bash
# Every test: installs what is missing, builds all three presets, runs the native
# units under the sanitizers, then the Windows tests under Wine and Xvfb: the x64 build
# (every suite in a prefix reporting Windows 7, then those labelled win10 in a second
# prefix reporting Windows 10, then those labelled english in a third, English one with
# code page 1252), then the x86 build under emulation (scripts/test-x86.sh;
# its chosen suites, or with --all every one). The x86 run comes last and still runs
# when an x64 test failed; either failing fails the whole.
set -euo pipefail
cd "$(dirname "$0")/.."
all=
if [ "${1:-}" = --all ]; then
  all=--all
fi
scripts/install-deps.sh
# Before anything runs under Wine: the 32-bit loader's install upgrades amd64 packages.
x86_ready=1
scripts/install-x86.sh || x86_ready=0
scripts/build.sh win64 win32 host
# The 32-bit client of the x64 run's bitness test, and of the x86 run.
scripts/install-ffmpeg.sh ia32
scripts/build-installer.sh

echo "== tests: host (AddressSanitizer, UndefinedBehaviorSanitizer)"
ctest --preset host

# One pass of the win64 suites in a prefix of its own: $1 names the pass, the rest are
# ctest's arguments; the caller sets the prefix's environment (HALVIK_WINVER,
# HALVIK_LOCALE) before it. set -e does not hold inside a subshell tested by ||, so each
# step checks its own result.
win64_pass() {
  echo "== tests: win64 under Wine$1"
  shift
  (
    export HALVIK_BUILD_DIR=$PWD/build/win64
    # shellcheck source=wineenv.sh
    . scripts/wineenv.sh
    wineenv_start || exit 1
    trap wineenv_stop EXIT
    # Every program must pass on its first run: a test that fails now and then is a fault.
    ctest --preset win64 "$@"
  )
}

rc=0
win64_pass "" || rc=1
HALVIK_WINVER=win10 win64_pass " reporting Windows 10 (label win10)" -L win10 --no-tests=error || rc=1
HALVIK_LOCALE=english win64_pass " in English, code page 1252 (label english)" -L english --no-tests=error || rc=1

if [ "$x86_ready" = 1 ]; then
  scripts/test-x86.sh $all || rc=1
else
  echo "== tests: win32 NOT RUN: scripts/install-x86.sh could not set up the x86 emulation (see above)" >&2
  rc=1
fi
exit $rc
