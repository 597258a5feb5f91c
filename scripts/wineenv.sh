# Wine test environment shared by the tests and the demo. Source it, then:
#   wineenv_start   start Xvfb on a free display and make sure the private prefix is ready
#   wineenv_stop    end this prefix's wineserver and the Xvfb started here
#   wine64_run ...  run a Windows program in the prefix
# The prefix lives inside the build folder, is created once and reused. It reports
# Windows 7, runs in Japanese (code page 932), has a CJK font, Wine's own fonts, the
# virtual desktop as default desktop (no 2 s stall per hidden window without a window
# manager) and no audio driver.
#
# HALVIK_WINVER=win10 (or win81, win11; set before sourcing) makes a second prefix of its
# own, beside the first, that reports that system instead of Windows 7.
#
# HALVIK_LOCALE=english (set before sourcing) makes another prefix of its own, in English:
# UI language 0x0409 and the Western code page 1252, which lacks Japanese, so the tests see
# what an English system makes of the library's texts. It has the same fonts.
#
# HALVIK_WINEARCH=win32 (set before sourcing) makes the same environment for the x86
# build: a 32-bit prefix and the 32-bit loader, which runs under the qemu-i386 handler
# of scripts/install-x86.sh and talks to the native wineserver. $WINE64 and wine64_run
# then name that loader, so callers need not care which build they run.

HALVIK_ROOT=${HALVIK_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
HALVIK_WINEARCH=${HALVIK_WINEARCH:-win64}
if [ "$HALVIK_WINEARCH" = win32 ]; then
  HALVIK_BUILD_DIR=${HALVIK_BUILD_DIR:-$HALVIK_ROOT/build/win32}
  WINE64=/usr/lib/wine/wine
else
  HALVIK_BUILD_DIR=${HALVIK_BUILD_DIR:-$HALVIK_ROOT/build/win64}
  WINE64=/usr/lib/wine/wine64
fi
WINESERVER=/usr/lib/wine/wineserver

HALVIK_WINVER=${HALVIK_WINVER:-win7}
HALVIK_LOCALE=${HALVIK_LOCALE:-japanese}
export HALVIK_WINVER HALVIK_LOCALE
_wineenv_prefix_name=wineprefix
[ "$HALVIK_WINVER" = win7 ] || _wineenv_prefix_name="$_wineenv_prefix_name-$HALVIK_WINVER"
[ "$HALVIK_LOCALE" = japanese ] || _wineenv_prefix_name="$_wineenv_prefix_name-$HALVIK_LOCALE"
export WINEPREFIX="$HALVIK_BUILD_DIR/$_wineenv_prefix_name"
export WINEARCH=$HALVIK_WINEARCH
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d;winealsa.drv,winepulse.drv,wineoss.drv=d"
export LOCPATH="$HALVIK_BUILD_DIR/locale"
# Wine takes the prefix's language and ANSI code page from the locale: 932 for Japanese,
# 1252 for English.
case "$HALVIK_LOCALE" in
  english) _wineenv_locale_name=en_US ;;
  *) _wineenv_locale_name=ja_JP ;;
esac
export LANG=$_wineenv_locale_name.UTF-8

wine64_run() { "$WINE64" "$@"; }

_wineenv_locale() {
  [ -d "$LOCPATH/$LANG" ] && return 0
  mkdir -p "$LOCPATH"
  localedef -i "$_wineenv_locale_name" -f UTF-8 "$LOCPATH/$LANG" >/dev/null 2>&1 || {
    echo "wineenv: localedef for $LANG failed" >&2; return 1; }
}

# Raised whenever the prefix settings change, so an older prefix is made again.
HALVIK_PREFIX_VERSION=3

_wineenv_prefix() {
  if [ "$(cat "$WINEPREFIX/.halvik-ready" 2>/dev/null)" = "$HALVIK_PREFIX_VERSION" ]; then
    _wineenv_lacks_wow64 || return 0
    echo "wineenv: $WINEPREFIX was made before the 32-bit loader was installed; making it again" >&2
    "$WINESERVER" -k >/dev/null 2>&1 || true
    "$WINESERVER" -w >/dev/null 2>&1 || true
  fi
  echo "wineenv: creating Wine prefix in $WINEPREFIX" >&2
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  "$WINE64" wineboot --init >/dev/null 2>&1 || { echo "wineenv: wineboot failed" >&2; return 1; }
  "$WINESERVER" -w
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" f
  mkdir -p "$fonts"
  for f in /usr/share/fonts/opentype/ipafont-gothic/*.ttf /usr/share/fonts/truetype/fonts-japanese-gothic.ttf \
           /usr/share/wine/fonts/*; do
    [ -e "$f" ] && ln -sf "$f" "$fonts/"
  done
  local reg="$WINEPREFIX/halvik-settings.reg"
  cat > "$reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine]
"Version"="$HALVIK_WINVER"

[HKEY_CURRENT_USER\Software\Wine\Drivers]
"Audio"=""

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1280x1024"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"ＭＳ ゴシック"="IPAGothic"
"ＭＳ Ｐゴシック"="IPAPGothic"
"MS UI Gothic"="IPAPGothic"
REG
  # regedit reads a REGEDIT4 file in the ANSI code page, which in English cannot hold the
  # Japanese font names: there the file goes as UTF-16, which every code page reads whole.
  if [ "$HALVIK_LOCALE" != japanese ]; then
    { printf '\xff\xfe'
      { echo 'Windows Registry Editor Version 5.00'; tail -n +2 "$reg"; } | iconv -f UTF-8 -t UTF-16LE
    } > "$reg.utf16" && mv "$reg.utf16" "$reg" || { echo "wineenv: registry settings failed" >&2; return 1; }
  fi
  "$WINE64" regedit /S "$reg" >/dev/null 2>&1 || { echo "wineenv: registry settings failed" >&2; return 1; }
  # The version value alone makes Wine report a server product type (6.1, type 3);
  # winecfg sets the whole desktop record, which the engine's checks accept.
  "$WINE64" winecfg -v "$HALVIK_WINVER" >/dev/null 2>&1 || {
    echo "wineenv: winecfg -v $HALVIK_WINVER failed" >&2; return 1; }
  "$WINESERVER" -w
  echo "$HALVIK_PREFIX_VERSION" > "$WINEPREFIX/.halvik-ready"
}

# A 64-bit prefix made before the 32-bit loader was installed (the demo runs before the
# tests install it) has an empty syswow64, and no 32-bit program ever runs in it;
# updating it (wineboot -u) does not fill it. Such a prefix is made again once the
# loader is there, whichever command came first.
_wineenv_lacks_wow64() {
  [ "$HALVIK_WINEARCH" = win64 ] || return 1
  [ -e "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ] && return 1
  /usr/lib/wine/wine --version >/dev/null 2>&1
}

_wineenv_xvfb() {
  local fdfile
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
  HALVIK_XVFB_PID=$!
  local i
  for i in $(seq 1 100); do
    [ -s "$fdfile" ] && break
    sleep 0.1
  done
  if [ ! -s "$fdfile" ]; then
    echo "wineenv: Xvfb did not start" >&2; rm -f "$fdfile"; return 1
  fi
  export DISPLAY=":$(head -n1 "$fdfile")"
  rm -f "$fdfile"
  export HALVIK_XVFB_PID
}

# The 32-bit loader needs the emulator: say so plainly instead of failing later. Its
# version query alone proves little: some CPUs start simple 32-bit programs natively
# and fail only later, inside Wine.
_wineenv_x86() {
  [ "$HALVIK_WINEARCH" = win32 ] || return 0
  if ! "$WINE64" --version >/dev/null 2>&1; then
    echo "wineenv: the 32-bit Wine loader $WINE64 is missing; scripts/install-x86.sh installs it" >&2
    return 1
  fi
  if ! grep -qx enabled /proc/sys/fs/binfmt_misc/halvik-i386 2>/dev/null; then
    echo "wineenv: no enabled binfmt_misc handler halvik-i386 runs 32-bit programs under qemu-i386;" \
         "scripts/install-x86.sh registers it" >&2
    return 1
  fi
}

wineenv_start() {
  _wineenv_x86 || return 1
  _wineenv_locale || return 1
  _wineenv_xvfb || return 1
  _wineenv_prefix || return 1
  # A persistent wineserver keeps program starts at a fraction of a second.
  "$WINESERVER" -p
  # Start Wine's own services now, detached from the caller's output.
  "$WINE64" cmd /c exit </dev/null >/dev/null 2>&1
  export HALVIK_WINE_SESSION=1
}

wineenv_stop() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
  "$WINESERVER" -w >/dev/null 2>&1 || true
  if [ -n "${HALVIK_XVFB_PID:-}" ]; then
    kill "$HALVIK_XVFB_PID" 2>/dev/null || true
    wait "$HALVIK_XVFB_PID" 2>/dev/null || true
  fi
  unset HALVIK_WINE_SESSION HALVIK_XVFB_PID
}
