#!/usr/bin/env bash
# A long recording as users make it: after the demos' shared start (scripts/demo-setup.sh)
# it installs the 64-bit application, starts it as a new user would find it (the whole
# screen at 640 x 480, 24 frames a second), presses play and lets several Windows ffmpeg
# processes record "Halvik VirtualCam" to nothing at once. These stamp each sample with
# the graph clock when it arrives, so two samples that come within one frame time show as
# "non monotonically increasing dts" warnings. Prints, per recorder, the frames and those
# warnings, and the memory of every process at the end; fails when any warning was seen.
#   scripts/soak-recorders.sh [minutes (20)] [recorders (3)]
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-20}
recorders=${2:-3}
demo_out=soak-recorders
# shellcheck source=demo-setup.sh
. scripts/demo-setup.sh
scripts/build-installer.sh x64
setup=$(ls -t build/installer/HalvikVirtualCam-*-x64-setup.exe | head -n1)
probe() { (cd "$bin" && wine64_run app_probe.exe "$@" </dev/null 2>/dev/null | tr -d '\r'); }

echo "== soak: silent install of $setup"
wine64_run "Z:$(realpath "$setup" | tr / '\\')" /S </dev/null >/dev/null 2>&1
folder='C:\Program Files\Halvik\Tollan'
wine64_run cmd /c rmdir /s /q '%APPDATA%\Halvik' </dev/null >/dev/null 2>&1 || true
wine64_run reg delete 'HKCU\Software\Halvik' /f </dev/null >/dev/null 2>&1 || true
wine64_run reg add 'HKCU\Software\Halvik\Merrow\Main Data' /v StartExecWizard /t REG_DWORD /d 0 /f \
  </dev/null >/dev/null 2>&1

(cd "$out" && wine64_run "$folder\\Tollan.exe" </dev/null >"$out/tollan.log" 2>&1) &
tollan=$!
probe ready >/dev/null || { echo "soak: Tollan did not start"; exit 1; }
xdotool mousemove $(probe button 3018) click 1
probe playing >/dev/null || { echo "soak: capture did not start"; exit 1; }

echo "== soak: $recorders ffmpeg processes record the camera for $minutes minutes"
pids=()
for i in $(seq 1 "$recorders"); do
  (cd "$out" && wine64_run "$ffmpeg" -hide_banner -stats -loglevel warning -rtbufsize 200M \
    -f dshow -i "video=Halvik VirtualCam" -t $((minutes * 60)) -f null - \
    </dev/null >"$out/ffmpeg$i.log" 2>&1) &
  pids+=($!)
done
sleep $((minutes * 60 - 30))
echo "== soak: memory near the end (MB, resident)"
ps -eo rss,args | grep -aiE 'tollan\.exe|ffmpeg\.exe' | grep -v grep |
  awk '{printf "  %6.0f  %s\n", $1 / 1024, ($0 ~ /Tollan/ ? "Tollan.exe" : "ffmpeg.exe")}' || true
failed=0
for i in $(seq 1 "$recorders"); do
  wait "${pids[$((i - 1))]}" || { echo "soak: ffmpeg $i failed:"; tail -5 "$out/ffmpeg$i.log"; failed=1; }
  warnings=$(grep -ac 'non monotonically increasing dts' "$out/ffmpeg$i.log" || true)
  frames=$(tr '\r' '\n' <"$out/ffmpeg$i.log" | grep -ao 'frame= *[0-9]*' | tail -n1 | tr -dc 0-9)
  echo "  recorder $i: ${frames:-no} frames, $warnings dts warnings ($out/ffmpeg$i.log)"
  [ "$warnings" -eq 0 ] || failed=1
done

xdotool mousemove $(probe button 3021) click 1
probe box-button 6 >/dev/null && xdotool mousemove $(probe box-button 6) click 1
probe gone >/dev/null || echo "soak: Tollan is still running"
wait "$tollan" || true
exit "$failed"
