#!/usr/bin/env bash
# Checks that each Tollan.exe given carries its application manifest as resource 1 of
# type 24 (RT_MANIFEST), declaring Windows Vista to 11, per-monitor DPI awareness with
# the older fallback, and the version 6 common controls. A build that is not there yet
# is skipped with a note.
set -u
export LC_ALL=C  # objdump prints translated headings otherwise
required=(
  '{e2011457-1546-43c5-a5fe-008deee3d3f0}'  # Vista
  '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}'  # 7
  '{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}'  # 8
  '{1f676c76-80e1-4239-95bb-83d0f6d0da78}'  # 8.1
  '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'  # 10 and 11
  '>PerMonitorV2, PerMonitor</dpiAwareness>'
  '>true/pm</dpiAware>'
  'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'
)
status=0
checked=0
for exe in "$@"; do
  if [ ! -f "$exe" ]; then echo "not built: $exe"; continue; fi
  checked=$((checked + 1))
  # The resource directory as objdump prints it, indented by depth: under type 24 (at
  # the type level) the name level must hold entry 1.
  if ! objdump -p "$exe" | awk '
      /^[0-9a-f]+   Entry: ID:/ {m = ($4 == "0x000018,")}
      m && /^[0-9a-f]+     Entry: ID: 0x000001,/ {found = 1}
      END {exit !found}'; then
    echo "FAIL $exe: no resource 1 of type 24 (RT_MANIFEST)"; status=1; continue
  fi
  rsrc=$(mktemp)
  objcopy -O binary --only-section=.rsrc "$exe" "$rsrc"
  # The manifest's text on one line: its line ends become spaces, every other byte that
  # is not printable ends a line.
  manifest=$(tr '\r\n\t' '   ' < "$rsrc" | tr -c '[:print:]' '\n' | grep -o '<?xml.*</assembly>' | tr -s ' ')
  rm -f "$rsrc"
  missing=0
  for text in "${required[@]}"; do
    if ! grep -qF -- "$text" <<<"$manifest"; then echo "FAIL $exe: the manifest lacks $text"; missing=1; fi
  done
  if [ "$missing" = 0 ]; then echo "ok $exe: manifest with ${#required[@]} declarations"; else status=1; fi
done
[ "$checked" -gt 0 ] || { echo "no Tollan.exe found"; exit 1; }
exit $status
