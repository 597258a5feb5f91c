#!/usr/bin/env bash
# The camera alone: installs what is missing, builds the Windows x64 binaries and
# starts the private Wine environment; registers the camera Pellam.ax there, sends a moving test
# pattern through the frame sender (Sorrel.dll) for a few seconds, and has a third-party
# client (the Windows ffmpeg) capture "Halvik VirtualCam" into PNG files.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh win64
export HALVIK_BUILD_DIR=$PWD/build/win64
bin=$HALVIK_BUILD_DIR/bin
ffmpeg=$PWD/build/npm/node_modules/@ffmpeg-installer/win32-x64/ffmpeg.exe
out=$HALVIK_BUILD_DIR/demo
# shellcheck source=wineenv.sh
. scripts/wineenv.sh
wineenv_start
trap wineenv_stop EXIT

echo "== demo: registering the camera (regsvr32 Pellam.ax, Wine, display $DISPLAY)"
(cd "$bin" && wine64_run regsvr32 /s Pellam.ax </dev/null >/dev/null 2>&1)
(cd "$bin" && wine64_run "$ffmpeg" -hide_banner -f dshow -list_devices true -i dummy </dev/null 2>&1 |
  grep -a '"' | grep -av 'Alternative name' || true)

echo "== demo: sender -> camera -> ffmpeg (a 640 x 480 test pattern at 30 fps for 5 s)"
rm -rf "$out"
mkdir -p "$out"
# The sender waits until a client opens the camera, then sends 150 frames.
(cd "$bin" && wine64_run camera_sender.exe demo 640x480x24 pattern:150:30 </dev/null >"$out/sender.log" 2>&1) &
sender=$!
(cd "$out" && wine64_run "$ffmpeg" -hide_banner -loglevel error -rtbufsize 200M -f dshow -i "video=Halvik VirtualCam" \
  -vf fps=4 -frames:v 12 frame%02d.png </dev/null >"$out/ffmpeg.log" 2>&1) || {
  echo "demo: ffmpeg failed:"; cat "$out/ffmpeg.log"; exit 1; }
wait "$sender" || true
cat "$out/sender.log"
count=$(find "$out" -name 'frame*.png' | wc -l)
echo "== demo: $count frames captured by ffmpeg from \"Halvik VirtualCam\":"
ls "$out"/frame*.png
