# Shared start of the demos (source it from the repository root): installs what is
# missing, builds the Windows x64 binaries, opens the private Wine environment (closed
# again on exit), registers the camera there with regsvr32 and shows that ffmpeg lists
# it. Sets bin (the binaries), ffmpeg (the Windows ffmpeg) and out (an empty folder for
# what the demo records).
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
rm -rf "$out"
mkdir -p "$out"
