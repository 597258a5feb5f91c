#!/usr/bin/env bash
# Makes the x86 build runnable here. This machine's CPU cannot enter 32-bit mode, so
# 32-bit programs run under user-mode emulation:
#   1. the i386 architecture and the 32-bit Wine loader (wine32:i386; apt upgrades the
#      matching amd64 packages with it);
#   2. qemu-i386 of Debian's next release (qemu 10), fetched with apt through a private
#      source list and private state folders (the machine's apt setup stays as it is)
#      and unpacked, not installed; Debian 12's qemu 7.2 cannot run Wine;
#   3. a binfmt_misc handler for i386 ELF programs pointing at it, with the F flag
#      (the emulator is opened once, at registration), so the 32-bit programs Wine
#      starts are emulated as well.
# With --movies it also installs the 32-bit GStreamer plugins that Wine's 32-bit movie
# decoding needs (about 230 more i386 packages; only the full x86 run uses them).
# Safe to run again: each step checks first. Any step that fails stops the script with
# a message naming what is missing, so the x86 tests never pass without running.
set -euo pipefail

x86_dir=${HALVIK_X86_DIR:-/opt/halvik-x86}
qemu=$x86_dir/root/usr/bin/qemu-i386
handler=halvik-i386
binfmt=/proc/sys/fs/binfmt_misc
suite_line="deb http://deb.debian.org/debian trixie main"

fail() { echo "install-x86: $*" >&2; exit 1; }

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

install_wine32() {
  installed wine32:i386 && return 0
  echo "install-x86: adding the i386 architecture and installing wine32:i386"
  export DEBIAN_FRONTEND=noninteractive
  dpkg --print-foreign-architectures | grep -qx i386 || as_root dpkg --add-architecture i386
  as_root apt-get update -q || fail "apt-get update failed (network to the package archive?)"
  as_root apt-get install -y -q --no-install-recommends -o Dpkg::Options::=--force-confold wine32:i386 \
    || fail "installing wine32:i386 failed"
  installed wine64 || fail "wine64 is no longer installed after wine32:i386"
}

qemu_works() { [ -x "$qemu" ] && "$qemu" -version 2>/dev/null | grep -q 'version \(9\|[1-9][0-9]\)\.'; }

fetch_qemu() {
  qemu_works && return 0
  echo "install-x86: fetching qemu-user of Debian trixie into $x86_dir"
  local apt_dir=$x86_dir/apt
  as_root mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/etc/parts"
  echo "$suite_line" | as_root tee "$apt_dir/etc/sources.list" >/dev/null
  local opts=(-q -o "Dir::State=$apt_dir/state" -o "Dir::Cache=$apt_dir/cache"
              -o "Dir::Etc::SourceList=$apt_dir/etc/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/etc/parts"
              -o "Dir::Etc::PreferencesParts=$apt_dir/etc/parts" -o "APT::Architectures::=amd64"
              -o "Acquire::Languages=none" -o "APT::Sandbox::User=root")
  as_root apt-get "${opts[@]}" --error-on=any update \
    || fail "cannot read trixie's package lists (network to the package archive?)"
  as_root rm -f "$apt_dir"/cache/archives/qemu-user_*.deb
  (cd "$apt_dir/cache/archives" && as_root apt-get "${opts[@]}" download qemu-user:amd64) \
    || fail "cannot download trixie's qemu-user package"
  local deb
  deb=$(ls "$apt_dir"/cache/archives/qemu-user_*.deb 2>/dev/null | head -n1)
  [ -n "$deb" ] || fail "trixie's qemu-user package is missing after the download"
  as_root rm -rf "$x86_dir/root"
  as_root dpkg-deb -x "$deb" "$x86_dir/root" || fail "cannot unpack $deb"
  qemu_works || fail "$qemu does not run (it must be the statically linked qemu 9 or later)"
}

register_binfmt() {
  if [ ! -e "$binfmt/register" ]; then
    as_root mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null \
      || fail "$binfmt is not mounted and cannot be mounted here; 32-bit programs need a binfmt_misc handler (a container needs it from its host)"
  fi
  [ "$(cat "$binfmt/status" 2>/dev/null)" = enabled ] || fail "binfmt_misc is disabled ($binfmt/status)"
  if [ -e "$binfmt/$handler" ]; then
    grep -qx enabled "$binfmt/$handler" && grep -qx "interpreter $qemu" "$binfmt/$handler" &&
      grep -q '^flags: .*F' "$binfmt/$handler" && return 0
    echo -1 | as_root tee "$binfmt/$handler" >/dev/null
  fi
  # Another handler for i386 ELF (a qemu-user-binfmt of this release) would win with the
  # old emulator.
  local other
  for other in "$binfmt"/*; do
    case "$other" in */register|*/status|*/$handler) continue ;; esac
    grep -q '^magic 7f454c4601.*0300$' "$other" 2>/dev/null \
      && fail "$other already handles i386 programs; disable it (echo 0 > $other) and run again"
  done
  echo "install-x86: registering $qemu for i386 programs"
  local magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  local mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  echo ":$handler:M::$magic:$mask:$qemu:F" | as_root tee "$binfmt/register" >/dev/null \
    || fail "registering the binfmt_misc handler failed"
}

movie_packages=(gstreamer1.0-plugins-base:i386 gstreamer1.0-plugins-good:i386 gstreamer1.0-plugins-bad:i386
                gstreamer1.0-plugins-ugly:i386 gstreamer1.0-libav:i386)

install_movie_plugins() {
  local missing=() p
  for p in "${movie_packages[@]}"; do installed "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "install-x86: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get install -y -q --no-install-recommends -o Dpkg::Options::=--force-confold "${missing[@]}" \
    || fail "installing the 32-bit GStreamer plugins failed"
}

check_loader() {
  grep -qx enabled "$binfmt/$handler" || fail "the binfmt_misc handler $handler is not enabled"
  # The 32-bit loader's version query goes through the handler and loads its libraries.
  /usr/lib/wine/wine --version >/dev/null 2>&1 \
    || fail "the 32-bit Wine loader /usr/lib/wine/wine does not start through $qemu"
}

install_wine32
[ "${1:-}" = --movies ] && install_movie_plugins
fetch_qemu
register_binfmt
check_loader
