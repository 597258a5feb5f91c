#!/usr/bin/env bash
# Checks that each Tollan.exe given imports Merrow.dll by ordinal only: every entry of its
# Merrow.dll import list is an ordinal (objdump shows "<none>" for the name) and the
# ordinals are those of the functions the application calls. A build that is not there
# yet is skipped with a note.
set -u
export LC_ALL=C  # objdump prints translated headings otherwise
# Every export but SetForegroundWindow (5) and GetCaptureState (15).
expected="2 3 4 6 7 8 9 10 11 12 13 14 16 17 18 19"
status=0
checked=0
for exe in "$@"; do
  if [ ! -f "$exe" ]; then echo "not built: $exe"; continue; fi
  entries=$(objdump -p "$exe" | awk '
      /DLL Name:/ {m = ($3 == "Merrow.dll"); next}
      m && /vma:/ {next}
      m && NF == 0 {m = 0}
      m {print}')
  named=$(printf '%s\n' "$entries" | awk 'NF && $3 != "<none>"')
  # The first column is the import entry in hex: the ordinal flag and the ordinal in
  # its low 16 bits (the second column's base differs between PE32 and PE32+).
  ordinals=$(printf '%s\n' "$entries" | awk 'NF {print $1}' | while read -r entry; do
    echo $((16#${entry: -4}))
  done | sort -n | tr '\n' ' ' | sed 's/ $//')
  if [ -z "$entries" ] || [ -n "$named" ] || [ "$ordinals" != "$expected" ]; then
    echo "FAIL $exe: Merrow.dll imports:"; printf '%s\n' "$entries"; status=1
  else
    echo "ok $exe: Merrow.dll by ordinals $ordinals"
  fi
  checked=$((checked + 1))
done
[ "$checked" -gt 0 ] || { echo "no Tollan.exe found"; exit 1; }
exit $status
