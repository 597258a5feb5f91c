#!/usr/bin/env bash
# The camera alone: after the demos' shared start (scripts/demo-setup.sh) and the camera
# registered from the build, sends a moving test pattern through the frame sender
# (Sorrel.dll) for a few seconds and has a third-party client (the Windows ffmpeg)
# capture "Halvik VirtualCam" into PNG files.
set -euo pipefail
cd "$(dirname "$0")/.."
demo_out=demo-camera
# shellcheck source=demo-setup.sh
. scripts/demo-setup.sh
demo_register_camera

echo "== demo: sender -> camera -> ffmpeg (a 640 x 480 test pattern at 30 fps for 5 s)"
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
