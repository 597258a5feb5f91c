#!/usr/bin/env bash
# The engine alone, without the application: after the demos' shared start (install,
# build, the Wine environment; scripts/demo-setup.sh) and the camera "Halvik VirtualCam"
# registered from the build, lets the engine (Quenby.dll, in a test host) capture the
# virtual desktop at 640 x 480 and 24 fps while a red window travels across it, and
# records a few seconds of the camera with the Windows ffmpeg, a real third-party
# DirectShow client, into PNG files and a short video.
set -euo pipefail
cd "$(dirname "$0")/.."
demo_out=demo-engine
# shellcheck source=demo-setup.sh
. scripts/demo-setup.sh
demo_register_camera

echo "== demo: the engine captures the desktop at 640 x 480, 24 fps, while a window moves on it"
(cd "$bin" && wine64_run quenby_host.exe demo desktop --moving </dev/null >"$out/engine.log" 2>&1) &
engine=$!
sleep 4
kill -0 "$engine" 2>/dev/null || { echo "demo: the engine did not start:"; cat "$out/engine.log"; exit 1; }

echo "== demo: ffmpeg records 4 s from \"Halvik VirtualCam\""
(cd "$out" && wine64_run "$ffmpeg" -hide_banner -loglevel error -rtbufsize 200M -f dshow -i "video=Halvik VirtualCam" \
  -t 4 -vf fps=4 frame%02d.png -t 4 -c:v mpeg4 -q:v 4 desktop.mp4 </dev/null >"$out/ffmpeg.log" 2>&1) || {
  echo "demo: ffmpeg failed:"; cat "$out/ffmpeg.log"; exit 1; }

count=$(find "$out" -name 'frame*.png' | wc -l)
different=$(md5sum "$out"/frame*.png | cut -d' ' -f1 | sort -u | wc -l)
echo "== demo: $count PNG frames ($different different pictures) and a 4 s video recorded by ffmpeg:"
ls "$out"/frame*.png "$out"/desktop.mp4
[ "$count" -gt 0 ] && [ "$different" -gt 1 ]
