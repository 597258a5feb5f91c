#!/usr/bin/env bash
# Checks both installers without running them (the x86 one cannot run on this machine):
# each is a Unicode NSIS installer whose stub has the right architecture, it holds exactly
# the files an installation needs, and the programs inside are built for the Windows it
# installs on (the x64 one also carries the x86 camera and the Media Foundation camera
# with its registration program). Prints the installers' sizes.
# Arguments: <x64 installer> <x86 installer> <folder of the presets delivered>.
set -u
export LC_ALL=C
x64=$1 x86=$2 presets=$3
status=0
fail() { echo "FAIL $*"; status=1; }

format() { objdump -f "$1" 2>/dev/null | sed -n 's/.*file format //p'; }

check() {  # <installer> <stub format> <NSIS kind> <program format> <files...>
  local setup=$1 stub=$2 kind=$3 programs=$4
  shift 4
  if [ ! -f "$setup" ]; then fail "$setup is missing: run scripts/build-installer.sh"; return; fi
  [ "$(format "$setup")" = "$stub" ] || fail "$setup: stub is $(format "$setup"), not $stub"
  local listing
  listing=$(7zz l -slt "$setup")
  grep -qx "SubType = $kind" <<<"$listing" || fail "$setup: not a $kind installer"
  # Installed files: every path but the installer's own plug-ins.
  local have want
  have=$(sed -n 's/^Path = //p' <<<"$listing" | grep -v '^\$PLUGINSDIR/' | grep -vxF "$setup" | sort)
  want=$(printf '%s\n' "$@" | sort)
  [ "$have" = "$want" ] || fail "$setup holds:"$'\n'"$have"$'\n'"expected:"$'\n'"$want"
  local unpacked
  unpacked=$(mktemp -d)
  7zz x -y -o"$unpacked" "$setup" >/dev/null
  local f
  for f in Tollan.exe Merrow.dll Quenby.dll Sorrel.dll Pellam.ax; do
    [ "$(format "$unpacked/$f")" = "$programs" ] || fail "$setup: $f is $(format "$unpacked/$f"), not $programs"
  done
  for f in PellamMF.dll PellamMFReg.exe; do
    if [ -f "$unpacked/$f" ] && [ "$(format "$unpacked/$f")" != "$programs" ]; then
      fail "$setup: $f is $(format "$unpacked/$f"), not $programs"
    fi
  done
  if [ -f "$unpacked/x86/Pellam.ax" ] && [ "$(format "$unpacked/x86/Pellam.ax")" != pei-i386 ]; then
    fail "$setup: x86/Pellam.ax is $(format "$unpacked/x86/Pellam.ax")"
  fi
  rm -rf "$unpacked"
  echo "installer $(basename "$setup"): $(stat -c %s "$setup") bytes, $kind, stub $stub, programs $programs"
}

common=(Tollan.exe Merrow.dll Quenby.dll Sorrel.dll Pellam.ax CapBackImage.bmp mipo_QT_Low.avi
        mipo_QT_Normal.avi mipo_QT_High.avi Tollan.chm Tollan.en.chm uninstall.exe)
for p in "$presets"/*.cpf; do common+=("AppProfile/$(basename "$p")"); done
check "$x64" pei-x86-64 "NSIS-3 Unicode 64-bit" pei-x86-64 "${common[@]}" x86/Pellam.ax PellamMF.dll PellamMFReg.exe
check "$x86" pei-i386 "NSIS-3 Unicode" pei-i386 "${common[@]}"
exit $status
