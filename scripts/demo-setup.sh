# Shared start of the demos (source it from the repository root; set demo_out first to
# name the demo's folder): installs what is missing, builds the Windows x64 binaries and
# opens the private Wine environment (closed again on exit). Sets bin (the binaries),
# ffmpeg (the Windows ffmpeg) and out (an empty folder for what the demo records).
# demo_register_camera registers the camera of the build with regsvr32 and shows that
# ffmpeg lists it; demo_list_cameras shows what ffmpeg lists.
scripts/install-deps.sh
scripts/build.sh win64
export HALVIK_BUILD_DIR=$PWD/build/win64
bin=$HALVIK_BUILD_DIR/bin
ffmpeg=$PWD/build/npm/node_modules/@ffmpeg-installer/win32-x64/ffmpeg.exe
out=$HALVIK_BUILD_DIR/${demo_out:-demo}
# shellcheck source=wineenv.sh
. scripts/wineenv.sh
wineenv_start
trap wineenv_stop EXIT
rm -rf "$out"
mkdir -p "$out"

demo_list_cameras() {
  (cd "$bin" && wine64_run "$ffmpeg" -hide_banner -f dshow -list_devices true -i dummy </dev/null 2>&1 |
    grep -a '"' | grep -av 'Alternative name' || true)
}

demo_register_camera() {
  echo "== demo: registering the camera (regsvr32 Pellam.ax, Wine, display $DISPLAY)"
  (cd "$bin" && wine64_run regsvr32 /s Pellam.ax </dev/null >/dev/null 2>&1)
  demo_list_cameras
}
