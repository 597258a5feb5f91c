#!/usr/bin/env bash
# The demo: the product as a user meets it. After the demos' shared start (install,
# build, the Wine environment; scripts/demo-setup.sh) it builds the 64-bit installer,
# installs it silently, starts Tollan.exe from the install folder, presses the toolbar's
# play button with the mouse, lets the Windows ffmpeg (a real third-party DirectShow
# client) record the camera "Halvik VirtualCam" while someone types into Notepad, saves
# screenshots of the desktop (toolbar, live preview, tray icon on air) and quits through
# the toolbar's quit button and its question, which ends the application through the
# control pipe. Prints the paths of what it saved. The installation stays in the prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=demo-setup.sh
. scripts/demo-setup.sh
scripts/build-installer.sh x64
setup=$(ls -t build/installer/HalvikVirtualCam-*-x64-setup.exe | head -n1)

probe() { (cd "$bin" && wine64_run app_probe.exe "$@" </dev/null 2>/dev/null | tr -d '\r'); }
click() {  # <x> <y>: a real click, then the pointer out of the way (no tooltip in the pictures)
  xdotool mousemove "$1" "$2" click 1
  sleep 0.3
  xdotool mousemove 1270 10
}
shot() {  # <name> [crop "w h x y"] [zoom %]: a PNG of the virtual desktop
  local crop=()
  if [ -n "${2:-}" ]; then
    read -r w h x y <<<"$2"
    crop=(-crop "${w}x${h}+${x}+${y}" +repage -resize "${3:-100}%")
  fi
  import -window root "${crop[@]}" "$out/$1.png"
}

echo "== demo: silent install of $setup"
wine64_run "Z:$(realpath "$setup" | tr / '\\')" /S </dev/null >/dev/null 2>&1
folder='C:\Program Files\Halvik\Tollan'
demo_list_cameras
# A new user: no settings or profiles left by earlier runs or by the tests in this prefix,
# except that the setup wizard, which would open at the first start, is not wanted.
wine64_run cmd /c rmdir /s /q '%APPDATA%\Halvik' </dev/null >/dev/null 2>&1 || true
wine64_run reg delete 'HKCU\Software\Halvik' /f </dev/null >/dev/null 2>&1 || true
wine64_run reg add 'HKCU\Software\Halvik\Merrow\Main Data' /v StartExecWizard /t REG_DWORD /d 0 /f \
  </dev/null >/dev/null 2>&1

echo "== demo: starting $folder\\Tollan.exe"
(cd "$out" && wine64_run "$folder\\Tollan.exe" </dev/null >"$out/tollan.log" 2>&1) &
tollan=$!
probe ready >/dev/null || { echo "demo: Tollan did not start"; cat "$out/tollan.log"; exit 1; }
shot desktop-started

echo "== demo: pressing the toolbar's play button"
click $(probe button 3018)
probe playing >/dev/null || { echo "demo: capture did not start"; exit 1; }

echo "== demo: ffmpeg records 4 s from \"Halvik VirtualCam\" while Notepad is typed into"
(cd "$out" && wine64_run notepad </dev/null >/dev/null 2>&1) &
# Above the toolbar, so that both are on the desktop the camera shows.
probe place Notepad 40 40 620 300
click 350 190
(cd "$out" && wine64_run "$ffmpeg" -hide_banner -loglevel error -rtbufsize 200M -f dshow -i "video=Halvik VirtualCam" \
  -t 4 -vf fps=4 frame%02d.png -t 4 -c:v mpeg4 -q:v 4 camera.mp4 </dev/null >"$out/ffmpeg.log" 2>&1) &
recorder=$!
xdotool type --delay 120 "Halvik VirtualCam: Tollan -> camera -> ffmpeg. "
wait "$recorder" || { echo "demo: ffmpeg failed:"; cat "$out/ffmpeg.log"; exit 1; }

shot desktop-playing
shot toolbar-playing "$(probe rect toolbar)"
read -r w h x y <<<"$(probe rect tray)"
shot tray-on-air "160 $h $((x + w - 160)) $y" 400

echo "== demo: quitting with the toolbar's quit button (the question, then the control pipe)"
click $(probe button 3021)
probe box-button 6 >/dev/null
shot quit-question "$(probe rect box)"
click $(probe box-button 6)
probe gone >/dev/null || { echo "demo: Tollan is still running"; exit 1; }
wait "$tollan" || true

count=$(find "$out" -name 'frame*.png' | wc -l)
different=$(md5sum "$out"/frame*.png | cut -d' ' -f1 | sort -u | wc -l)
echo "== demo: $count PNG frames ($different different pictures) and a 4 s video recorded by ffmpeg,"
echo "   and screenshots of the desktop:"
ls "$out"/*.png "$out"/camera.mp4
[ "$count" -gt 0 ] && [ "$different" -gt 1 ]
