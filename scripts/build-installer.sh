#!/usr/bin/env bash
# Builds the Windows installers (installer/halvik.nsi, Debian's makensis) into build/installer:
#   HalvikVirtualCam-<version>-x64-setup.exe  64-bit Windows: the x64 application of
#                                             build/win64 with the Media Foundation camera,
#                                             and the x86 camera of build/win32
#   HalvikVirtualCam-<version>-x86-setup.exe  32-bit Windows: the x86 application of build/win32
# Arguments choose which (x64, x86; default both). The delivered targets of the presets
# they need are built first (nothing to do when up to date); stripped copies are staged.
set -euo pipefail
cd "$(dirname "$0")/.."
arches=("$@")
[ ${#arches[@]} -gt 0 ] || arches=(x64 x86)

out=build/installer
delivered=(Tollan Merrow Quenby Sorrel Pellam media_files)
programs=(Tollan.exe Merrow.dll Quenby.dll Sorrel.dll Pellam.ax)
# Windows 11 is 64-bit only: its camera and registration program go in the x64 one.
x64_only=(PellamMF PellamMFReg)
x64_programs=(PellamMF.dll PellamMFReg.exe)
data=(CapBackImage.bmp mipo_QT_Low.avi mipo_QT_Normal.avi mipo_QT_High.avi Tollan.chm Tollan.en.chm)
# The product version is the control library's.
version=$(sed -n 's/^PRODUCTVERSION *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1.\2.\3.\4/p' \
  resources/merrow_version.rc)
[ -n "$version" ] || { echo "build-installer: no PRODUCTVERSION in resources/merrow_version.rc" >&2; exit 1; }

build_targets() {
  local preset=$1
  shift
  [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target "$@"
}

strip_copy() {  # <triple> <source> <destination>
  "$1-strip" --strip-debug -o "$3" "$2"
}

for arch in "${arches[@]}"; do
  case $arch in
    x64) preset=win64; triple=x86_64-w64-mingw32 ;;
    x86) preset=win32; triple=i686-w64-mingw32 ;;
    *) echo "build-installer: unknown architecture $arch (x64 or x86)" >&2; exit 1 ;;
  esac
  echo "== installer $arch: building the delivered files ($preset)"
  targets=("${delivered[@]}")
  [ "$arch" = x64 ] && targets+=("${x64_only[@]}")
  build_targets "$preset" "${targets[@]}"
  bin=build/$preset/bin
  stage=$out/stage-$arch
  rm -rf "$stage"
  mkdir -p "$stage/AppProfile"
  for f in "${programs[@]}"; do strip_copy "$triple" "$bin/$f" "$stage/$f"; done
  for f in "${data[@]}"; do cp "$bin/$f" "$stage/$f"; done
  cp "$bin"/AppProfile/*.cpf "$stage/AppProfile/"
  if [ "$arch" = x64 ]; then
    for f in "${x64_programs[@]}"; do strip_copy "$triple" "$bin/$f" "$stage/$f"; done
    # 32-bit client applications on 64-bit Windows need the x86 camera.
    echo "== installer $arch: building the x86 camera (win32)"
    build_targets win32 Pellam
    mkdir -p "$stage/x86"
    strip_copy i686-w64-mingw32 build/win32/bin/Pellam.ax "$stage/x86/Pellam.ax"
  fi
  setup=$out/HalvikVirtualCam-$version-$arch-setup.exe
  makensis -V2 -INPUTCHARSET UTF8 -DARCH="$arch" -DSTAGE="$PWD/$stage" -DVERSION="$version" \
    -DICON="$PWD/build/$preset/resources/skins/skins/128.ico" -DOUTFILE="$PWD/$setup" installer/halvik.nsi
  echo "== installer $arch: $setup ($(stat -c %s "$setup") bytes; staged $(du -sb "$stage" | cut -f1) bytes)"
done
